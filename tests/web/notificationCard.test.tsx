import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NotificationCard } from '../../web/src/notification/NotificationCard';
import { createCardController, type CardController } from '../../web/src/notification/card';
import { createNotificationQueue } from '../../web/src/shared/notification';
import { DEFAULT_SETTINGS } from '../../web/src/shared/settings';
import type { PageSettings } from '../../web/src/shared/types';
import { startPagesFreshInEachTest } from './pageStart';
import { advance, installHostBridge, quietConsole, rejectWith, type BridgeRecorder } from './hostBridge';

describe('notification card', () => {
  let bridge: BridgeRecorder;
  let settings: PageSettings;
  let card: CardController;
  let done: ReturnType<typeof vi.fn>;

  beforeEach(() => {
    vi.useFakeTimers();
    quietConsole();
    settings = { ...DEFAULT_SETTINGS };
    bridge = installHostBridge({ get_screen_size: () => [1920, 1080] });
    const queue = createNotificationQueue(() => settings);
    done = vi.fn(queue.notificationDone);
    window.notificationDone = done as () => void;
    card = createCardController(() => settings, queue);
    // The native side answers show_notification by calling the card, as the evaluated script does.
    bridge.handle('show_notification', (args) => card.updateContent(args.title as string, args.body as string));
    render(<NotificationCard card={card} />);
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  const hides = () => bridge.commands().filter((c) => c === 'hide_notification').length;
  const title = () => document.getElementById('notif-title')!;
  const body = () => document.getElementById('notif-body')!;

  it('shows its texts as plain text, line breaks kept', () => {
    expect(title().textContent).toBe('任务提醒');
    card.updateContent('<b>子任务提醒</b>', '搬家 > 打包\n\n<img src=x onerror=alert(1)>');
    expect(title().textContent).toBe('<b>子任务提醒</b>');
    expect(title().children).toHaveLength(0);
    expect(body().textContent).toBe('搬家 > 打包\n\n<img src=x onerror=alert(1)>');
    expect(body().querySelector('img')).toBeNull();
  });

  it.each([
    ['the chosen display time', 3, 3000],
    ['10 s when the display time is 0', 0, 10000],
  ])('closes itself after %s and tells the queue', async (_name, seconds, ms) => {
    settings.notification_duration = seconds;
    card.updateContent('任务提醒', 'A');
    await advance(ms - 10);
    expect(hides()).toBe(0);
    await advance(10);
    expect(hides()).toBe(1);
    expect(done).toHaveBeenCalledTimes(1);
  });

  it('a second card restarts the display time', async () => {
    card.updateContent('任务提醒', 'A');
    await advance(4000);
    card.updateContent('任务提醒', 'B');
    await advance(9000);
    expect(hides()).toBe(0);
    await advance(1000);
    expect(hides()).toBe(1);
  });

  it('does not tell the queue when hiding on time fails', async () => {
    bridge.handle('hide_notification', rejectWith('gone'));
    card.updateContent('任务提醒', 'A');
    await advance(10000);
    expect(done).not.toHaveBeenCalled();
  });

  it.each([['立即处理'], ['✕']])(
    '"%s" hides the card at once, and its old timer cannot close a later card',
    async (label) => {
      card.updateContent('任务提醒', 'A');
      await advance(2000);
      fireEvent.click(screen.getByText(label));
      expect(hides()).toBe(1);
      expect(done).toHaveBeenCalledTimes(1);

      await advance(9000);
      expect(hides()).toBe(1);
      expect(done).toHaveBeenCalledTimes(1);
      card.updateContent('任务提醒', 'B');
      await advance(9000);
      expect(hides()).toBe(1);
      await advance(1000);
      expect(hides()).toBe(2);
    },
  );

  it('a card shown after the start fallback still closes on its own time', async () => {
    card.updateContent('任务提醒', 'A');
    await advance(1000);
    card.notifyDone();
    card.updateContent('任务提醒', 'B');
    await advance(9990);
    expect(hides()).toBe(0);
    await advance(10);
    expect(hides()).toBe(1);
  });

  it('"稍后提醒" brings the same card back 5 minutes later, once however often it is pressed', async () => {
    card.updateContent('任务提醒', '写周报\n\n周五前');
    await act(async () => {
      fireEvent.click(screen.getByText('稍后提醒'));
    });
    card.updateContent('任务提醒', '写周报\n\n周五前');
    await act(async () => {
      fireEvent.click(screen.getByText('稍后提醒'));
    });
    expect(hides()).toBe(2);

    await act(() => advance(5 * 60000));
    expect(bridge.argsOf('show_notification')).toEqual([
      { x: 1580, y: 820, title: '任务提醒', body: '写周报\n\n周五前' },
    ]);
    expect(body().textContent).toBe('写周报\n\n周五前');
  });
});

describe('notification page start', () => {
  startPagesFreshInEachTest();

  it('offers updateNotificationContent and releases its queue once after 10 s', async () => {
    const bridge = installHostBridge({ load_app_settings: () => ({ notification_duration: 5 }) });
    await import('../../web/src/notification/main');
    await act(() => advance(0));
    const done = vi.spyOn(window, 'notificationDone');
    window.updateNotificationContent!('子任务提醒', '搬家 > 打包');
    expect(document.getElementById('notif-body')!.textContent).toBe('搬家 > 打包');

    await act(() => advance(5000));
    expect(bridge.commands()).toEqual(['load_app_settings', 'hide_notification']);
    await act(() => advance(5000));
    expect(done).toHaveBeenCalledTimes(2);
  });
});
