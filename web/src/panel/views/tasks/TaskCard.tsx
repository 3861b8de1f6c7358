import type { MouseEvent } from 'react';
import { isDone, statusDotClass, statusLabel } from '../../../shared/status';
import type { Step, Task } from '../../../shared/types';
import { AddStepForm, type AddStepFormProps } from '../../dialogs/AddStepForm';
import { StatusMark } from '../../dialogs/StatusMark';
import { KeptInside } from '../../KeptInside';
import { formatShortTime, toInputTime } from './taskTimes';

export interface TaskCardProps {
  task: Task;
  collapsed: boolean;
  titleStrikethrough: boolean;
  stepStrikethrough: boolean;
  menuOpen: boolean;
  // With the click's count: the second click of a double click is no click of its own.
  onClickTitle: (taskId: string, clicks: number) => void;
  onDoubleClickTitle: (task: Task) => void;
  onToggleMenu: (taskId: string) => void;
  onOpenTaskStatusMenu: (taskId: string, event: MouseEvent) => void;
  onDeleteTask: (taskId: string) => void;
  onOpenStepStatusMenu: (taskId: string, stepId: string, event: MouseEvent) => void;
  onEditStep: (task: Task, step: Step) => void;
  onDeleteStep: (taskId: string, stepId: string) => void;
  onAddStep: AddStepFormProps['onAdd'];
}

export function TaskCard(props: TaskCardProps) {
  const { task } = props;
  const steps = task.steps;
  const done = steps.filter(isDone).length;
  const titleClass = props.titleStrikethrough && isDone(task) ? 'task-title-text strikethrough' : 'task-title-text';

  return (
    <div className="task-card">
      <div className="task-header">
        <span className={`task-status-dot ${statusDotClass(task)}`} title={statusLabel(task)} />
        <div
          className="task-title-group"
          onClick={(event) => props.onClickTitle(task.id, event.detail)}
          onDoubleClick={() => props.onDoubleClickTitle(task)}
        >
          <span className={titleClass}>{task.title}</span>
          {steps.length > 0 && (
            <div className="task-mini-progress-wrap">
              <div className="task-mini-progress" title={`${done}/${steps.length} 已完成`}>
                <div className="task-mini-progress-fill" style={{ width: `${(done / steps.length) * 100}%` }} />
              </div>
              <span className="task-mini-progress-text">
                {done}/{steps.length}
              </span>
            </div>
          )}
          {task.description !== '' && <div className="task-desc-inline">{task.description}</div>}
        </div>
        <div className="task-time">
          <span className="task-time-text">{formatShortTime(task.start_time)}</span>
          <span className="time-sep">~</span>
          <span className="task-time-text">{formatShortTime(task.end_time)}</span>
        </div>
        <div className="task-menu-wrap">
          <button className="task-menu-btn" onClick={() => props.onToggleMenu(task.id)}>
            ⋮
          </button>
          {props.menuOpen && (
            <KeptInside className="task-menu-dropdown">
              <div className="task-menu-item" onClick={(event) => props.onOpenTaskStatusMenu(task.id, event)}>
                ⚙ 修改状态
              </div>
              <div className="task-menu-item task-menu-item-danger" onClick={() => props.onDeleteTask(task.id)}>
                ✕ 删除
              </div>
            </KeptInside>
          )}
        </div>
      </div>
      {!props.collapsed && (
        <>
          {steps.length > 0 && <div className="task-divider" />}
          <div className="steps">
            {steps.map((step) => (
              <StepRow key={step.id} step={step} {...props} />
            ))}
          </div>
          <AddStepForm taskId={task.id} onAdd={props.onAddStep} />
        </>
      )}
    </div>
  );
}

function StepRow({ step, task, stepStrikethrough, ...props }: TaskCardProps & { step: Step }) {
  const strike = stepStrikethrough && isDone(step) ? ' show-strikethrough' : '';
  return (
    <div className={`step ${step.status.toLowerCase()}${strike}`}>
      <div className="step-row">
        <StatusMark
          status={step.status}
          onClick={(event) => {
            // The click that opens the menu closes no menu.
            event.stopPropagation();
            props.onOpenStepStatusMenu(task.id, step.id, event);
          }}
        />
        <span className="step-content" onDoubleClick={() => props.onEditStep(task, step)}>
          {step.content}
        </span>
        <span className="step-time">
          {formatShortTime(toInputTime(step.start_time))} ~ {formatShortTime(toInputTime(step.end_time))}
        </span>
        <button className="step-delete" onClick={() => props.onDeleteStep(task.id, step.id)}>
          ✕
        </button>
      </div>
      {step.description !== '' && <div className="step-description">{step.description}</div>}
    </div>
  );
}
