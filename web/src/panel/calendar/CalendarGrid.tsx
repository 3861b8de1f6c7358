import { useMemo, type RefObject } from 'react';
import type { Task } from '../../shared/types';
import { tasksOfDay } from './dayTasks';
import { DayCell, type TaskPointer } from './DayCell';
import type { Holidays } from './holidays';
import { dateOfKey, dayKey, mondayOf, weekNumber } from './weeks';

const DAY_LABELS = ['一', '二', '三', '四', '五', '六', '日'];

export interface CalendarGridProps {
  gridRef: RefObject<HTMLDivElement>;
  // Seven dates a row, Monday first.
  rows: Date[][];
  todayKey: string;
  selectedKey: string;
  tasks: Task[];
  sortOrder: string;
  completedLast: boolean;
  holidays: Holidays;
  // The task under the pointer, or null.
  hoveredTaskId: string | null;
  taskStrikethrough: boolean;
  pointer: TaskPointer;
}

// The day labels, then a row for each week: its number and its seven days with their tasks.
export function CalendarGrid({ gridRef, rows, todayKey, selectedKey, ...props }: CalendarGridProps) {
  const { tasks, sortOrder, completedLast, hoveredTaskId } = props;
  const dayTasks = useMemo(
    () =>
      new Map(rows.flat().map((date) => [dayKey(date), tasksOfDay(tasks, dayKey(date), { sortOrder, completedLast })])),
    [rows, tasks, sortOrder, completedLast],
  );
  const currentMonday = dayKey(mondayOf(dateOfKey(todayKey)));

  return (
    <div className="calendar-grid" ref={gridRef}>
      <div className="cal-header-row">
        <div className="cal-week-label-cell" />
        {DAY_LABELS.map((label) => (
          <div key={label} className="cal-header-cell">
            {label}
          </div>
        ))}
      </div>
      {rows.map((days) => {
        const monday = days[0]!;
        return (
          <div
            key={dayKey(monday)}
            className={dayKey(monday) === currentMonday ? 'cal-week-row current-week' : 'cal-week-row'}
          >
            <div className="cal-week-num">{weekNumber(monday)}</div>
            {days.map((date, column) => {
              const key = dayKey(date);
              const shown = dayTasks.get(key) ?? [];
              return (
                <DayCell
                  key={key}
                  date={date}
                  dayKey={key}
                  column={column}
                  isToday={key === todayKey}
                  isSelected={key === selectedKey}
                  tasks={shown}
                  holidays={props.holidays}
                  hoveredTaskId={
                    hoveredTaskId !== null && shown.some((task) => task.id === hoveredTaskId) ? hoveredTaskId : null
                  }
                  taskStrikethrough={props.taskStrikethrough}
                  pointer={props.pointer}
                />
              );
            })}
          </div>
        );
      })}
    </div>
  );
}
