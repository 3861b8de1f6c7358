import { useLayoutEffect, useRef, type RefObject } from 'react';
import { isDone, statusLabels, statusMarks } from '../../shared/status';
import type { Task } from '../../shared/types';
import { popoverPosition, popoverTimeText } from './popover';

export interface TaskPopoverProps {
  task: Task;
  x: number;
  y: number;
  grid: RefObject<HTMLElement | null>;
  taskStrikethrough: boolean;
  stepStrikethrough: boolean;
}

// The hovered task's description, times and steps beside the pointer.
export function TaskPopover({ task, x, y, grid, taskStrikethrough, stepStrikethrough }: TaskPopoverProps) {
  const box = useRef<HTMLDivElement>(null);

  // Placed before it is painted, from its own rendered height.
  useLayoutEffect(() => {
    const element = box.current;
    const bounds = grid.current?.getBoundingClientRect();
    if (!element || !bounds) return;
    const { left, top } = popoverPosition(x, y, element.offsetHeight, bounds);
    element.style.left = `${left}px`;
    element.style.top = `${top}px`;
  });

  const struck = taskStrikethrough && isDone(task);
  return (
    <div className="task-popover" ref={box} style={{ left: x + 10, top: y + 10 }}>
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
    </div>
  );
}
