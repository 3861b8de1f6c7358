import { statusMenuEntries } from '../../shared/status';
import type { StepStatus } from '../../shared/types';
import { KeptInside } from '../KeptInside';
import { StatusMark } from './StatusMark';

export interface StatusMenuProps {
  // `status-menu` for steps, with `task-status-menu` for tasks.
  className: string;
  left: number;
  top: number;
  // The click that opened it: the menu turns to its other side when it does not fit.
  anchor: { x: number; y: number };
  onChoose: (status: StepStatus) => void;
}

export function StatusMenu({ className, left, top, anchor, onChoose }: StatusMenuProps) {
  return (
    <KeptInside className={className} style={{ left, top }} anchor={anchor}>
      {statusMenuEntries.map((option) => (
        <div key={option.status} className="status-option" onClick={() => onChoose(option.status)}>
          <StatusMark status={option.status} />
          <span>{option.label}</span>
        </div>
      ))}
    </KeptInside>
  );
}
