import { statusMenuEntries } from '../../shared/status';
import type { StepStatus } from '../../shared/types';
import { KeptInside } from '../KeptInside';
import { StatusMark } from './StatusMark';

// The point of the click that opened a menu.
export interface MenuPoint {
  x: number;
  y: number;
}
export type TaskMenuAt = MenuPoint & { taskId: string };
// For a pending step of the new-task dialog the task id is NEW_TASK_ID and the step id its index.
export type StepMenuAt = MenuPoint & { taskId: string; stepId: string | number };

export interface StatusMenuProps {
  // `status-menu` for steps, with `task-status-menu` for tasks.
  className: string;
  left: number;
  top: number;
  // The click that opened it: the menu turns to its other side when it does not fit.
  anchor: MenuPoint;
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
