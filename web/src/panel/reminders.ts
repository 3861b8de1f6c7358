// Decides when tasks and steps are due for a reminder and hands each due one to the notification queue.
import { useEffect, useRef } from 'react';
import { createConsoleLines, lineText } from '../shared/consoleLines';
import { getSettings } from '../shared/settings';
import { isDone } from '../shared/status';
import { useNotification, type NotificationQueue } from '../shared/notification';
import type { PageSettings, Step, Task } from '../shared/types';

export const MIN_CHECK_DELAY_MS = 500;
export const MAX_CHECK_DELAY_MS = 60000;

type Timer = ReturnType<typeof setTimeout>;
type Reminders = Pick<NotificationQueue, 'showTaskReminder' | 'showStepReminder'>;

const strictNumber = (piece: string | undefined) => (piece === undefined || piece.trim() === '' ? NaN : Number(piece));

// The digits at `from` up to `to` as a number, or NaN: read without making substrings, since every
// reminder check reads every open task's and step's start.
function digitsAt(text: string, from: number, to: number): number {
  let value = 0;
  for (let i = from; i < to; ++i) {
    const digit = text.charCodeAt(i) - 48;
    if (digit < 0 || digit > 9) return NaN;
    value = value * 10 + digit;
  }
  return value;
}

// The stored form, "YYYY-MM-DDTHH:MM", read straight from its characters; NaN for any other text.
function parseStoredMinute(text: string): number {
  if (text.length !== 16 || text[4] !== '-' || text[7] !== '-' || text[10] !== 'T' || text[13] !== ':') return NaN;
  const year = digitsAt(text, 0, 4);
  const month = digitsAt(text, 5, 7);
  const day = digitsAt(text, 8, 10);
  const hour = digitsAt(text, 11, 13);
  const minute = digitsAt(text, 14, 16);
  if (Number.isNaN(year + month + day + hour + minute)) return NaN;
  return new Date(year, month - 1, day, hour, minute, 0, 0).getTime();
}

// Milliseconds since the epoch of a local YYYY-MM-DDTHH:MM text; NaN when it cannot be read.
export function parseLocalDateTime(text: string | null | undefined, now: number = Date.now()): number {
  if (!text) return now;
  const stored = parseStoredMinute(text);
  if (!Number.isNaN(stored)) return stored;
  if (text.includes('T') && !text.endsWith('Z')) {
    const [datePart = '', timePart = ''] = text.split('T');
    const [year = NaN, month = NaN, day = NaN] = datePart.split('-').map(strictNumber);
    const [hour = NaN, minute = NaN] = timePart.split(':').map(strictNumber);
    if ([year, month, day, hour, minute].some((n) => Number.isNaN(n))) return NaN;
    return new Date(year, month - 1, day, hour, minute, 0, 0).getTime();
  }
  return new Date(text).getTime();
}

const taskNotificationsOn = (task: Task) => task.notification_enabled !== false;
const stepNotificationsOn = (task: Task, step: Step) =>
  taskNotificationsOn(task) && (typeof step.notification_enabled === 'boolean' ? step.notification_enabled : true);

// Whether two lists agree in all that decides a reminder's timing: the ids, starts and statuses of the
// tasks and their steps, in order, each as its text. Compared field by field: kept as one joined text,
// that was a 4 MB string held for good at 10,000 tasks.
const sameText = (a: unknown, b: unknown) => a === b || String(a) === String(b);
const sameTiming = (a: Task | Step, b: Task | Step) =>
  sameText(a.id, b.id) && sameText(a.start_time, b.start_time) && sameText(a.status, b.status);

const sameSteps = (a: readonly Step[], b: readonly Step[]) =>
  a.length === b.length &&
  a.every((step, s) => {
    const other = b[s];
    return other !== undefined && sameTiming(step, other);
  });

export function sameReminderTimings(a: readonly Task[], b: readonly Task[]): boolean {
  return (
    a.length === b.length &&
    a.every((taskA, i) => {
      const taskB = b[i];
      return taskB !== undefined && sameTiming(taskA, taskB) && sameSteps(taskA.steps ?? [], taskB.steps ?? []);
    })
  );
}

export function computeNextDelay(tasks: readonly Task[], now: number = Date.now()): number {
  // Steps mostly start with their task: each start text is read once.
  const aheadOf = new Map<string, number>();
  let best: number | undefined;
  const consider = (startTime: string) => {
    let ahead = aheadOf.get(startTime);
    if (ahead === undefined) {
      ahead = parseLocalDateTime(startTime, now) - now;
      aheadOf.set(startTime, ahead);
    }
    if (ahead > 0 && (best === undefined || ahead < best)) best = ahead;
  };
  for (const task of tasks) {
    if (isDone(task) || !taskNotificationsOn(task)) continue;
    consider(task.start_time);
    for (const step of task.steps ?? []) {
      if (!isDone(step) && stepNotificationsOn(task, step)) consider(step.start_time);
    }
  }
  if (best === undefined) return MAX_CHECK_DELAY_MS;
  return Math.min(Math.max(best, MIN_CHECK_DELAY_MS), MAX_CHECK_DELAY_MS);
}

// The lines' fixed beginnings, made once: a check writes them for every open task and step.
const LINE_TEXTS = {
  Task: {
    start: '[Reminder] Task start:',
    check: '[Reminder] Task reminder check - minutes:',
    alreadySent: '[Reminder] Task notification already sent:',
  },
  Step: {
    start: '[Reminder] Step start:',
    check: '[Reminder] Step reminder check - minutes:',
    alreadySent: '[Reminder] Step notification already sent:',
  },
} as const;

type Label = keyof typeof LINE_TEXTS;

// A start text as one check sees it: how far ahead it is, and, when none of its lead times is due,
// the lines it writes (its start line and a "not due" line per lead time) as one text.
interface StartAtCheck {
  minutesAhead: number;
  startLine: string;
  quietLines: string | null;
}

// Reads each start text once per check and makes its lines once: the steps of a task mostly start
// with it, and a check over 10,000 tasks would otherwise make a million short-lived strings a minute.
function startsAtCheck(label: Label, leadTimes: readonly number[], now: number): (startTime: string) => StartAtCheck {
  const texts = LINE_TEXTS[label];
  const notDueLines = leadTimes.map((minutes) => lineText([texts.check, minutes, '| shouldNotify:', false]));
  const seen = new Map<string, StartAtCheck>();
  return (startTime) => {
    let start = seen.get(startTime);
    if (start === undefined) {
      const minutesAhead = (parseLocalDateTime(startTime, now) - now) / 60000;
      const anyDue = minutesAhead > 0 && leadTimes.some((minutes) => minutesAhead <= minutes);
      const startLine = lineText([texts.start, startTime, '| diffMinutes:', minutesAhead.toFixed(2)]);
      start = { minutesAhead, startLine, quietLines: anyDue ? null : [startLine, ...notDueLines].join('\n') };
      seen.set(startTime, start);
    }
    return start;
  };
}

export interface ReminderScheduler {
  takeTasks(tasks: readonly Task[]): void;
  stop(): void;
}

export function createReminderScheduler(
  reminders: Reminders,
  readSettings: () => PageSettings,
  lines = createConsoleLines(),
): ReminderScheduler {
  const log = lines.line;
  const sentTaskKeys = new Set<string>();
  const sentStepKeys = new Set<string>();
  let checkTimer: Timer | undefined;
  // The last list seen; an empty one counts as none seen yet.
  let tasks: readonly Task[] = [];

  // The lines of a start with a lead time due; returns the due keys not sent yet, now counted as sent
  // (one reminder per item and check however many of its lead times are due).
  const newDueKeys = (
    label: Label,
    start: StartAtCheck,
    leadTimes: readonly number[],
    keyOf: (minutes: number) => string,
    sent: Set<string>,
  ): string[] => {
    const texts = LINE_TEXTS[label];
    const { minutesAhead } = start;
    lines.text(start.startLine);
    const dueKeys: string[] = [];
    for (const minutes of leadTimes) {
      const due = minutesAhead > 0 && minutesAhead <= minutes;
      log(texts.check, minutes, '| shouldNotify:', due);
      if (!due) continue;
      const key = keyOf(minutes);
      if (sent.has(key)) log(texts.alreadySent, key);
      else dueKeys.push(key);
    }
    dueKeys.forEach((key) => sent.add(key));
    return dueKeys;
  };

  const remindTask = (task: Task, start: StartAtCheck, leadTimes: readonly number[]) => {
    const keyOf = (m: number) => `${task.id}-task-${m}`;
    if (newDueKeys('Task', start, leadTimes, keyOf, sentTaskKeys).length === 0) return;
    log('[Reminder] >>> Sending TASK notification for:', task.title);
    // The queue logs lines of its own at once: ours go first.
    lines.flush();
    void reminders.showTaskReminder(task.id, task.title, task.description ?? '', task.steps ?? [], task.start_time);
  };

  const remindStep = (task: Task, step: Step, start: StartAtCheck, leadTimes: readonly number[]) => {
    const keyOf = (m: number) => `${step.id}-step-${m}`;
    if (newDueKeys('Step', start, leadTimes, keyOf, sentStepKeys).length === 0) return;
    log('[Reminder] >>> Sending STEP notification for:', step.content);
    lines.flush();
    void reminders.showStepReminder(task.title, step.id, step.content, step.description ?? '', step.start_time);
  };

  const checkReminders = () => {
    log('[Reminder] ========== Checking reminders... ==========');
    const settings = readSettings();
    const enabled = settings.notification_enabled;
    const beforeTask = settings.reminder_before_task ?? [];
    const beforeStep = settings.reminder_before_step ?? [];
    const now = Date.now();
    log('[Reminder] Current time:', new Date(now).toLocaleString());
    log('[Reminder] Settings - Global enabled:', enabled);
    log('[Reminder] Settings - beforeTask:', beforeTask, ', beforeStep:', beforeStep);
    if (!enabled) {
      scheduleNextCheck();
      return;
    }
    const taskStart = startsAtCheck('Task', beforeTask, now);
    const stepStart = startsAtCheck('Step', beforeStep, now);
    for (const task of tasks) {
      lines.pieces('[Reminder] ---- Task: ', String(task.title), ' | status: ', task.status, ' ----');
      if (isDone(task)) {
        lines.text('[Reminder] Task skipped (completed/skipped)');
        continue;
      }
      if (!taskNotificationsOn(task)) {
        lines.text('[Reminder] Task notification disabled, skipping');
        continue;
      }
      const start = taskStart(task.start_time);
      if (start.quietLines !== null) lines.text(start.quietLines);
      else remindTask(task, start, beforeTask);
      for (const step of task.steps ?? []) {
        lines.pieces('[Reminder] Step: ', String(step.content), ' | status: ', step.status);
        if (isDone(step)) {
          lines.text('[Reminder] Step skipped (completed/skipped)');
          continue;
        }
        if (!stepNotificationsOn(task, step)) {
          lines.text('[Reminder] Step notification disabled, skipping');
          continue;
        }
        const stepAt = stepStart(step.start_time);
        if (stepAt.quietLines !== null) lines.text(stepAt.quietLines);
        else remindStep(task, step, stepAt, beforeStep);
      }
    }
    log('[Reminder] ========== Check complete ==========');
    scheduleNextCheck();
  };

  const scheduleNextCheck = () => {
    if (checkTimer !== undefined) clearTimeout(checkTimer);
    const delay = computeNextDelay(tasks);
    log('[Reminder] Next check in', delay, 'ms');
    lines.flush();
    checkTimer = setTimeout(checkReminders, delay);
  };

  return {
    takeTasks(next) {
      const changed = tasks.length > 0 && !sameReminderTimings(tasks, next);
      tasks = next;
      if (changed) {
        log('[Reminder] Task data changed, clearing notification state');
        sentTaskKeys.clear();
        sentStepKeys.clear();
        checkReminders();
        return;
      }
      scheduleNextCheck();
    },
    stop() {
      if (checkTimer !== undefined) clearTimeout(checkTimer);
      checkTimer = undefined;
    },
  };
}

export function useReminderScheduler(tasks: readonly Task[]): void {
  const queue = useNotification();
  const scheduler = useRef<ReminderScheduler | null>(null);
  if (scheduler.current === null) scheduler.current = createReminderScheduler(queue, getSettings);
  useEffect(() => {
    scheduler.current?.takeTasks(tasks);
  }, [tasks]);
  useEffect(() => () => scheduler.current?.stop(), []);
}
