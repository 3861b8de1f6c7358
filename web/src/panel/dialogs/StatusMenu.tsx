import type { StepStatus } from '../../shared/types';
import { StatusMark } from './StatusMark';

// The menus say 跳过 where the tooltips say 已跳过.
export const STATUS_MENU_OPTIONS: readonly { status: StepStatus; label: string }[] = [
  { status: 'InProgress', label: '进行中' },
  { status: 'Completed', label: '已完成' },
  { status: 'Skipped', label: '跳过' },
  { status: 'Pending', label: '待处理' },
];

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
      {STATUS_MENU_OPTIONS.map((option) => (
        <div key={option.status} className="status-option" onClick={() => onChoose(option.status)}>
          <StatusMark status={option.status} />
          <span>{option.label}</span>
        </div>
      ))}
    </div>
  );
}
