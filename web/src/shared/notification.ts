// The page's notification queue: one card at a time in the notification window.
import { invoke } from './bridge';
import { getSettings } from './settings';
import { isDone } from './status';
import type { PageSettings, Step } from './types';

export const CARD_WIDTH = 320;
export const CARD_HEIGHT = 240;
export const CARD_MARGIN = 20;
export const SCREEN_SIZE_LIMIT_MS = 3000;
export const SHOW_LIMIT_MS = 5000;
export const HOLD_MS = 10000;

export interface QueuedNotification {
  id: string;
  title: string;
  body: string;
  showAt: number;
}

export interface NotificationQueue {
  showTaskReminder(taskId: string, title: string, description: string, steps: Step[], startTime: string): Promise<void>;
  showStepReminder(
    taskTitle: string,
    stepId: string,
    content: string,
    description: string,
    startTime: string,
  ): Promise<void>;
  snoozeCurrentNotification(minutes: number, title: string, body: string): void;
  ensureNotificationPermission(): Promise<boolean>;
  notificationDone(): void;
  pending(): readonly QueuedNotification[];
}

type Timer = ReturnType<typeof setTimeout>;
const TIMED_OUT = Symbol('timed out');

function withTimeout<T>(promise: Promise<T>, ms: number): Promise<T | typeof TIMED_OUT> {
  return Promise.race([promise, new Promise<typeof TIMED_OUT>((resolve) => setTimeout(() => resolve(TIMED_OUT), ms))]);
}

export function taskReminderBody(title: string, description: string, steps: readonly Step[]): string {
  let body = title;
  if (description && description.trim() !== '') body += `\n\n${description}`;
  const open = steps.filter((step) => !isDone(step));
  if (open.length > 0) {
    body += '\n\n步骤:';
    open.forEach((step, index) => {
      body += `\n${index + 1}. ${step.content}`;
    });
  }
  return body;
}

export function stepReminderBody(taskTitle: string, content: string, description: string): string {
  let body = `${taskTitle} > ${content}`;
  if (description && description.trim() !== '') body += `\n\n${description}`;
  return body;
}

export function createNotificationQueue(readSettings: () => PageSettings = getSettings): NotificationQueue {
  let queue: QueuedNotification[] = [];
  let isShowing = false;
  let nextTimer: Timer | undefined;
  let holdTimer: Timer | undefined;
  // Each showing has its own number, so that a hold left over from an earlier one cannot end a later one.
  let showing = 0;

  const cancelNextTimer = () => {
    if (nextTimer !== undefined) clearTimeout(nextTimer);
    nextTimer = undefined;
  };
  const cancelHold = () => {
    if (holdTimer !== undefined) clearTimeout(holdTimer);
    holdTimer = undefined;
  };

  const endShowing = () => {
    isShowing = false;
    showing += 1;
    cancelHold();
    cancelNextTimer();
    if (queue.length > 0) processQueue();
  };

  async function showWindowNotification(title: string, body: string, thisShowing: number): Promise<void> {
    try {
      let width = window.screen.width;
      let height = window.screen.height;
      try {
        const size = await withTimeout(invoke('get_screen_size'), SCREEN_SIZE_LIMIT_MS);
        if (size !== TIMED_OUT) [width, height] = size;
      } catch (error) {
        // Without the native size the page's own still places the card; dropping it would lose the reminder.
        console.error('[Notification] get_screen_size failed, using the page screen size:', error);
      }
      const x = width - CARD_WIDTH - CARD_MARGIN;
      const y = height - CARD_HEIGHT - CARD_MARGIN;
      console.log('[Notification] Calling show_notification at', x, y);
      await withTimeout(invoke('show_notification', { x, y, title, body }), SHOW_LIMIT_MS);
      console.log('[Notification] show_notification completed (or timed out)');
    } catch (error) {
      console.error('[Notification] showWindowNotification error:', error);
    }
    if (thisShowing !== showing) return;
    holdTimer = setTimeout(() => {
      holdTimer = undefined;
      if (thisShowing !== showing) return;
      console.log('[Notification] Safety fallback: resetting isShowing');
      endShowing();
    }, HOLD_MS);
  }

  function processQueue(): void {
    console.log('[Notification] processQueue called, isShowing:', isShowing, 'queue len:', queue.length);
    if (isShowing || queue.length === 0) return;
    const now = Date.now();
    const index = queue.findIndex((item) => item.showAt <= now);
    if (index < 0) {
      const wait = Math.min(...queue.map((item) => item.showAt)) - now;
      console.log('[Notification] Next notification in', wait, 'ms');
      cancelNextTimer();
      nextTimer = setTimeout(() => {
        nextTimer = undefined;
        processQueue();
      }, wait);
      return;
    }
    const [item] = queue.splice(index, 1);
    if (item === undefined) return;
    console.log('[Notification] Showing notification:', item.title);
    isShowing = true;
    const thisShowing = showing;
    setTimeout(() => void showWindowNotification(item.title, item.body, thisShowing), 0);
  }

  async function showNotification(kind: 'task' | 'step', id: string, title: string, body: string): Promise<void> {
    console.log('[Notification] showNotification called:', kind, id, title);
    console.log('[Notification] queue length:', queue.length, 'isShowing:', isShowing);
    try {
      if (!readSettings().notification_enabled) {
        console.log('[Notification] Disabled, skipping');
        return;
      }
      const itemId = `${kind}::${id}`;
      if (queue.some((item) => item.id === itemId)) {
        console.log('[Notification] Duplicate in queue, skipping:', title);
        return;
      }
      queue.push({ id: itemId, title, body, showAt: 0 });
      console.log('[Notification] Added to queue, length:', queue.length);
      processQueue();
    } catch (error) {
      console.error('[Notification] showNotification error:', error);
    }
  }

  return {
    async showTaskReminder(taskId, title, description, steps, startTime) {
      console.log('[Notification] showTaskReminder called:', taskId, title, startTime);
      const body = taskReminderBody(title, description, steps);
      console.log('[Notification] showTaskReminder calling showNotification:', taskId, '任务提醒', body);
      await showNotification('task', taskId, '任务提醒', body);
    },

    async showStepReminder(taskTitle, stepId, content, description, startTime) {
      console.log('[Notification] showStepReminder called:', stepId, taskTitle, startTime);
      const body = stepReminderBody(taskTitle, content, description);
      console.log('[Notification] showStepReminder calling showNotification:', stepId, '子任务提醒', body);
      await showNotification('step', stepId, '子任务提醒', body);
    },

    snoozeCurrentNotification(minutes, title, body) {
      console.log('[Notification] snoozeCurrentNotification:', title, 'in', minutes, 'min');
      const showAt = Date.now() + minutes * 60 * 1000;
      const id = `step::${title}::${body}`;
      if (queue.some((item) => item.id === id)) {
        console.log('[Notification] Snoozed already in queue, skipping');
        return;
      }
      queue = [{ id, title, body, showAt }, ...queue];
      console.log(
        '[Notification] Snoozed notification inserted at front, showAt:',
        new Date(showAt).toLocaleTimeString(),
      );
    },

    async ensureNotificationPermission() {
      try {
        let granted: boolean;
        const decided = typeof Notification !== 'undefined' ? Notification.permission : 'default';
        if (decided !== 'default') granted = decided === 'granted';
        else granted = Boolean(await invoke('plugin:notification|is_permission_granted'));
        if (!granted && typeof Notification !== 'undefined') {
          granted = (await Notification.requestPermission()) === 'granted';
        }
        return granted;
      } catch (error) {
        console.error('[Notification] Permission error:', error);
        return false;
      }
    },

    notificationDone() {
      console.log('[Notification] notificationDone, queue length:', queue.length);
      endShowing();
    },

    pending: () => queue,
  };
}

declare global {
  interface Window {
    notificationDone?: () => void;
  }
}

// This page's one queue; the card page ends its showings through the global.
const pageQueue = createNotificationQueue();
window.notificationDone = pageQueue.notificationDone;

export function pageNotificationQueue(): NotificationQueue {
  return pageQueue;
}

// The page's queue for components; code outside React calls pageNotificationQueue.
export function useNotification(): NotificationQueue {
  return pageQueue;
}
