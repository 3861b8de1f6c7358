// The working records of the task and step dialogs, and the rules for their times.
import { todayString } from '../../shared/status';
import type { Step, StepStatus } from '../../shared/types';

// A step of the new-task dialog, not stored yet. `storedId` is set once a creation has stored it, so a
// second press after a failure adds only the steps still missing.
export interface PendingStep {
  content: string;
  status: StepStatus;
  startTime: string;
  endTime: string;
  description: string;
  storedId?: string;
}

// The edit-task dialog's copy of a task; its steps follow only the changes made inside the dialog.
export interface EditedTask {
  taskId: string;
  title: string;
  description: string;
  start_time: string;
  end_time: string;
  steps: Step[];
}

// The task id of a pending step, which has no task yet.
export const NEW_TASK_ID = 'new';

export interface TimeRange {
  start: string;
  end: string;
}

// A day from 09:00 to 18:00, the times a new step starts with.
export function workingDay(date: string = todayString()): TimeRange {
  return { start: `${date}T09:00`, end: `${date}T18:00` };
}

const twoDigits = (n: number) => String(n).padStart(2, '0');

// From now, but not before 09:00, to 18:00; from 18:00 on to the last minute of the day, the latest time a
// date-time field can show.
export function defaultTaskTimes(now: Date = new Date()): TimeRange {
  const today = todayString(now);
  const minutes = now.getHours() * 60 + now.getMinutes();
  const current = `${today}T${twoDigits(now.getHours())}:${twoDigits(now.getMinutes())}`;
  if (minutes < 9 * 60) return workingDay(today);
  if (minutes < 18 * 60) return { start: current, end: `${today}T18:00` };
  return { start: current, end: `${today}T23:59` };
}

// Field values compare as texts; a start that is not before the end is refused (an empty end sorts first).
export function timesRefused(start: string, end: string): boolean {
  return !(start < end);
}

export const TIME_REFUSED_TEXT = '开始时间不能晚于结束时间';

export function isBlank(text: string): boolean {
  return text.trim() === '';
}
