import { statusMenuEntries } from '../../shared/status';
import type { StepStatus } from '../../shared/types';
import { StatusMark } from './StatusMark';

export interface StatusMenuProps {
  // `status-menu` for steps, with `task-status-menu` for tasks.
  className: string;
  left: number;
  top: number;
  onChoose: (status: StepStatus) => void;
}

export function StatusMenu({ className, left, top, onChoose }: StatusMenuProps) {
  return (
    <div className={className} style={{ left, top }}>
      {statusMenuEntries.map((option) => (
        <div key={option.status} className="status-option" onClick={() => onChoose(option.status)}>
          <StatusMark status={option.status} />
          <span>{option.label}</span>
        </div>
      ))}
    </div>
  );
}
