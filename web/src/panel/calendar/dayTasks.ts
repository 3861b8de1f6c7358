// The tasks a day cell shows: those that start on it, in the calendar's order.
import { isDone } from '../../shared/status';
import type { Task } from '../../shared/types';

export interface DayOrder {
  sortOrder: string;
  completedLast: boolean;
}

// The date part of a start time; a bare date is its own day.
export const startDay = (startTime: string) => startTime.split('T', 1)[0] ?? '';

// Start times compared as texts, "asc" ascending and anything else descending; equal starts keep the
// list's order (the sort is stable). Done tasks go last only as a group, never to the front.
export function tasksOfDay(tasks: readonly Task[], key: string, { sortOrder, completedLast }: DayOrder): Task[] {
  const direction = sortOrder === 'asc' ? 1 : -1;
  return tasks
    .filter((task) => startDay(task.start_time) === key)
    .sort((a, b) => {
      if (completedLast && isDone(a) !== isDone(b)) return isDone(a) ? 1 : -1;
      if (a.start_time === b.start_time) return 0;
      return (a.start_time < b.start_time ? -1 : 1) * direction;
    });
}
