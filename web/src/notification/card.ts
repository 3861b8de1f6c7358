// The card's behaviour: its texts, its display time and its three buttons.
import { invoke } from '../shared/bridge';
import type { NotificationQueue } from '../shared/notification';
import type { PageSettings } from '../shared/types';

export const SNOOZE_MINUTES = 5;
export const DEFAULT_DISPLAY_SECONDS = 10;
export const START_FALLBACK_MS = 10000;

export interface CardController {
  updateContent(title: string, body: string): void;
  handleProcessNow(): void;
  handleSnooze(): void;
  handleClose(): void;
  notifyDone(): void;
}

const textOf = (id: string) => document.getElementById(id)?.textContent ?? '';

function hideCard(): void {
  invoke('hide_notification').catch((error) => console.error('[Notification] hide_notification error:', error));
}

export function createCardController(
  readSettings: () => PageSettings,
  queue: Pick<NotificationQueue, 'snoozeCurrentNotification'>,
): CardController {
  let autoCloseTimer: ReturnType<typeof setTimeout> | undefined;

  // Every close path cancels the pending auto-close, so that it cannot hide a card shown after it.
  const cancelAutoClose = () => {
    if (autoCloseTimer !== undefined) clearTimeout(autoCloseTimer);
    autoCloseTimer = undefined;
  };

  const notifyDone = () => {
    console.log('[Notification] notifyDone');
    window.notificationDone?.();
  };

  const restartAutoClose = () => {
    cancelAutoClose();
    const seconds = readSettings().notification_duration || DEFAULT_DISPLAY_SECONDS;
    autoCloseTimer = setTimeout(() => {
      console.log('[Notification] Auto-close triggered');
      autoCloseTimer = undefined;
      invoke('hide_notification')
        .then(notifyDone)
        .catch((error) => console.error('[Notification] hide_notification error:', error));
    }, seconds * 1000);
  };

  const closeBy = (beforeDone?: () => void) => {
    cancelAutoClose();
    hideCard();
    beforeDone?.();
    notifyDone();
  };

  return {
    updateContent(title, body) {
      console.log('[Notification] updateContent:', title, body);
      const titleElement = document.getElementById('notif-title');
      const bodyElement = document.getElementById('notif-body');
      // Plain text only: the texts come from the user's tasks.
      if (titleElement) titleElement.textContent = title;
      if (bodyElement) bodyElement.textContent = body;
      restartAutoClose();
    },
    handleProcessNow: () => closeBy(),
    handleClose: () => closeBy(),
    handleSnooze() {
      const title = textOf('notif-title');
      const text = [textOf('notif-time'), textOf('notif-body')].filter((part) => part !== '').join('\n');
      closeBy(() => queue.snoozeCurrentNotification(SNOOZE_MINUTES, title, text));
    },
    notifyDone,
  };
}
