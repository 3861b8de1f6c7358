import { memo, type MouseEvent } from 'react';
import { isDone, statusDotClass, statusLabel } from '../../shared/status';
import type { Task } from '../../shared/types';
import { dayBadges, type Holidays } from './holidays';
import { lunarDayText } from './lunar';
import { dayNumberText } from './weeks';

export interface TaskPointer {
  onEnter: (task: Task, event: MouseEvent) => void;
  onMove: (task: Task, event: MouseEvent) => void;
  onLeave: () => void;
  // A click on the item opens the status menu at the click; "⋮" opens the edit dialog.
  onItemClick: (task: Task, event: MouseEvent) => void;
  onMore: (task: Task) => void;
  onAdd: (date: Date) => void;
}

export interface DayCellProps {
  date: Date;
  dayKey: string;
  column: number;
  isToday: boolean;
  isSelected: boolean;
  tasks: readonly Task[];
  holidays: Holidays;
  // The task under the pointer when it is one of this day's, else null.
  hoveredTaskId: string | null;
  taskStrikethrough: boolean;
  pointer: TaskPointer;
}

// One day of the grid. Memoised: the popover following the pointer and typing in a dialog render the
// view again, and a day renders again only when something it shows has changed.
export const DayCell = memo(function DayCell({
  date,
  dayKey,
  column,
  isToday,
  isSelected,
  tasks,
  holidays,
  hoveredTaskId,
  taskStrikethrough,
  pointer,
}: DayCellProps) {
  const classes = ['cal-day-cell'];
  if (isToday) classes.push('today');
  if (isSelected) classes.push('selected');
  if (column >= 5) classes.push('weekend');
  return (
    <div className={classes.join(' ')}>
      <div className="cal-day-header">
        <span className="cal-day-num">{dayNumberText(date)}</span>
        <span className="cal-day-lunar">{lunarDayText(date)}</span>
        <div className="cal-day-badges">
          {dayBadges(dayKey, isToday, column, holidays).map((badge) => (
            <span key={badge.className} className={`cal-day-badge ${badge.className}`}>
              {badge.text}
            </span>
          ))}
        </div>
      </div>
      <DayTasks tasks={tasks} hoveredTaskId={hoveredTaskId} taskStrikethrough={taskStrikethrough} pointer={pointer} />
      <button className="cal-day-add-btn" title="添加任务" onClick={() => pointer.onAdd(date)}>
        +
      </button>
    </div>
  );
});

type DayTasksProps = Pick<DayCellProps, 'tasks' | 'hoveredTaskId' | 'taskStrikethrough' | 'pointer'>;

// The day's list on its own, so that badges arriving leave the items alone.
const DayTasks = memo(function DayTasks({ tasks, hoveredTaskId, taskStrikethrough, pointer }: DayTasksProps) {
  return (
    <div className="cal-day-tasks thin-scrollbar">
      {tasks.map((task) => (
        <div
          key={task.id}
          className={taskStrikethrough && isDone(task) ? 'cal-task-item strikethrough' : 'cal-task-item'}
          onMouseEnter={(event) => pointer.onEnter(task, event)}
          onMouseMove={(event) => pointer.onMove(task, event)}
          onMouseLeave={pointer.onLeave}
          onClick={(event) => {
            event.stopPropagation();
            pointer.onItemClick(task, event);
          }}
        >
          <span className={`task-status-dot ${statusDotClass(task)}`} title={statusLabel(task)} />
          <span className="cal-task-title">{task.title}</span>
          {hoveredTaskId === task.id && (
            <button
              className="task-more-btn"
              title="更多操作"
              onClick={(event) => {
                event.stopPropagation();
                pointer.onMore(task);
              }}
            >
              ⋮
            </button>
          )}
        </div>
      ))}
    </div>
  );
});
