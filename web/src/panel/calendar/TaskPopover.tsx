import type { RefObject } from 'react';
import { isDone, statusLabels, statusMarks } from '../../shared/status';
import type { Task } from '../../shared/types';
import { KeptInside } from '../KeptInside';
import { popoverTimeText } from './popover';

export interface TaskPopoverProps {
  task: Task;
  x: number;
  y: number;
  grid: RefObject<HTMLElement | null>;
  taskStrikethrough: boolean;
  stepStrikethrough: boolean;
}

// The hovered task's description, times and steps beside the pointer, inside the grid: below and right
// of the pointer where it fits, else above or left of it.
export function TaskPopover({ task, x, y, grid, taskStrikethrough, stepStrikethrough }: TaskPopoverProps) {
  const struck = taskStrikethrough && isDone(task);
  return (
    <KeptInside className="task-popover" style={{ left: x + 10, top: y + 10 }} anchor={{ x, y }} within={grid}>
      <div className={struck ? 'task-popover-title strikethrough' : 'task-popover-title'}>{task.title}</div>
      {task.description && <div className="task-popover-desc">{task.description}</div>}
      <div className="task-popover-time">{popoverTimeText(task.start_time, task.end_time)}</div>
      {task.steps.length > 0 && (
        <div className="task-popover-steps">
          <div className="task-popover-steps-header">步骤</div>
          {task.steps.map((step) => {
            const status = step.status.toLowerCase();
            const strike = stepStrikethrough && isDone(step) ? ' show-strikethrough' : '';
            return (
              <div key={step.id} className={`task-popover-step ${status}${strike}`}>
                <div className="step-row">
                  <span className={`step-checkbox ${status}`} title={statusLabels[step.status]}>
                    {statusMarks[step.status]}
                  </span>
                  <span className="step-text">{step.content}</span>
                </div>
                {step.description && <div className="step-desc">{step.description}</div>}
              </div>
            );
          })}
        </div>
      )}
    </KeptInside>
  );
}
