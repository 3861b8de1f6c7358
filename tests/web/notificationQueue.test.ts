import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createNotificationQueue, stepReminderBody, taskReminderBody } from '../../web/src/shared/notification';
import { DEFAULT_SETTINGS } from '../../web/src/shared/settings';
import type { PageSettings, Step } from '../../web/src/shared/types';
import { advance, deferred, installHostBridge, quietConsole, rejectWith, type BridgeRecorder } from './hostBridge';

const step = (content: string, status: Step['status']): Step => ({
  id: `s-${content}`,
  content,
  status,
  created_at: '2026-01-01T00:00:00Z',
  start_time: '2026-01-01T09:00',
  end_time: '2026-01-01T18:00',
  description: '',
  notification_enabled: null,
});

describe('reminder bodies', () => {
  it.each([
    ['title alone when blank and no open steps', taskReminderBody('写周报', '  ', [step('a', 'Completed')]), '写周报'],
    [
      'description and the open steps numbered from 1',
      taskReminderBody('写周报', '周五前', [
        step('收集', 'Pending'),
        step('旧', 'Skipped'),
        step('发出', 'InProgress'),
      ]),
      '写周报\n\n周五前\n\n步骤:\n1. 收集\n2. 发出',
    ],
    [
      'a step: task > step, then the description',
      stepReminderBody('写周报', '收集', '找同事'),
      '写周报 > 收集\n\n找同事',
    ],
    ['a step without description', stepReminderBody('写周报', '收集', ''), '写周报 > 收集'],
  ])('%s', (_name, body, expected) => {
    expect(body).toBe(expected);
  });
});

describe('notification queue', () => {
  let bridge: BridgeRecorder;
  let settings: PageSettings;
  let console_: ReturnType<typeof quietConsole>;
  const shows = () => bridge.argsOf('show_notification');

  beforeEach(() => {
    vi.useFakeTimers();
    console_ = quietConsole();
    settings = { ...DEFAULT_SETTINGS };
    bridge = installHostBridge({ get_screen_size: () => [1920, 1080] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const queue = () => createNotificationQueue(() => settings);

  it('shows the first reminder at once at the bottom-right corner and the next after the 10 s hold', async () => {
    const q = queue();
    await q.showTaskReminder('t1', '任务一', '', [], '');
    await q.showStepReminder('任务二', 's2', '步骤', '', '');
    await advance(0);
    expect(shows()).toEqual([{ x: 1580, y: 820, title: '任务提醒', body: '任务一' }]);

    await advance(9990);
    expect(shows()).toHaveLength(1);
    await advance(10);
    expect(shows()[1]).toMatchObject({ title: '子任务提醒', body: '任务二 > 步骤' });
    expect(bridge.commands()).toEqual(['get_screen_size', 'show_notification', 'get_screen_size', 'show_notification']);
  });

  it('drops a reminder whose id is already waiting, but queues one for the card on screen', async () => {
    const q = queue();
    await q.showTaskReminder('t1', 'A', '', [], '');
    await q.showTaskReminder('t1', 'A', '', [], '');
    await q.showTaskReminder('t1', 'A', '', [], '');
    expect(q.pending().map((item) => item.id)).toEqual(['task::t1']);
    await advance(10000);
    expect(shows()).toHaveLength(2);
  });

  it('drops reminders while the global switch is off', async () => {
    settings.notification_enabled = false;
    const q = queue();
    await q.showTaskReminder('t1', 'A', '', [], '');
    await advance(20000);
    expect(bridge.calls).toEqual([]);
  });

  it.each([
    ['rejects', rejectWith('no floatball window')],
    ['does not answer within 3 s', () => new Promise(() => undefined)],
  ])('places the card by the page screen when get_screen_size %s', async (_name, handler) => {
    bridge.handle('get_screen_size', handler);
    vi.spyOn(window.screen, 'width', 'get').mockReturnValue(1366);
    vi.spyOn(window.screen, 'height', 'get').mockReturnValue(768);
    await queue().showTaskReminder('t1', 'A', '', [], '');
    await advance(3000);
    expect(shows()).toEqual([{ x: 1026, y: 508, title: '任务提醒', body: 'A' }]);
  });

  it('goes on after a show_notification that hangs or rejects', async () => {
    const answers = [() => new Promise(() => undefined), () => Promise.reject('window gone'), () => null];
    bridge.handle('show_notification', () => answers.shift()!());
    const q = queue();
    for (const id of ['A', 'B', 'C']) await q.showTaskReminder(id, id, '', [], '');
    await advance(5000 + 10000);
    expect(shows().map((s) => s.body)).toEqual(['A', 'B']);
    await advance(10000);
    expect(shows().map((s) => s.body)).toEqual(['A', 'B', 'C']);
    expect(console_.error).toHaveBeenCalledWith('[Notification] showWindowNotification error:', 'window gone');
  });

  it('brings a postponed card back after 5 minutes, ahead of waiting reminders, once per title and body', async () => {
    const q = queue();
    q.snoozeCurrentNotification(5, '任务提醒', '写周报');
    q.snoozeCurrentNotification(5, '任务提醒', '写周报');
    q.notificationDone();
    expect(q.pending()).toHaveLength(1);
    await advance(299990);
    expect(shows()).toEqual([]);
    await advance(10);
    expect(shows()).toEqual([{ x: 1580, y: 820, title: '任务提醒', body: '写周报' }]);

    // A due postponed card goes before a reminder that waits behind the current showing.
    await q.showTaskReminder('t9', '后来的', '', [], '');
    q.snoozeCurrentNotification(0, '子任务提醒', '早的');
    q.notificationDone();
    await advance(0);
    expect(shows().map((s) => s.body)).toEqual(['写周报', '早的']);
  });

  it('notificationDone ends the hold early, and the old hold cannot end a later showing', async () => {
    const q = queue();
    await q.showTaskReminder('t1', 'A', '', [], '');
    await q.showTaskReminder('t2', 'B', '', [], '');
    await q.showTaskReminder('t3', 'C', '', [], '');
    await advance(4000);
    q.notificationDone();
    await advance(0);
    expect(shows().map((s) => s.body)).toEqual(['A', 'B']);

    // A's hold would have run out at 10 s; B's showing holds until 14 s.
    await advance(9990);
    expect(shows()).toHaveLength(2);
    await advance(10);
    expect(shows().map((s) => s.body)).toEqual(['A', 'B', 'C']);
  });

  it('a hold armed after notificationDone already ended its showing is not armed', async () => {
    const slowShow = deferred<null>();
    bridge.handle('show_notification', () => slowShow.promise);
    const q = queue();
    await q.showTaskReminder('t1', 'A', '', [], '');
    await advance(0);
    q.notificationDone();
    bridge.handle('show_notification', () => null);
    await q.showTaskReminder('t2', 'B', '', [], '');
    await advance(0);
    slowShow.resolve(null);
    await q.showTaskReminder('t3', 'C', '', [], '');
    await advance(9990);
    expect(shows().map((s) => s.body)).toEqual(['A', 'B']);
    await advance(10);
    expect(shows().map((s) => s.body)).toEqual(['A', 'B', 'C']);
  });

  it('asks the host for the permission only while the page has not decided', async () => {
    bridge.handle('plugin:notification|is_permission_granted', () => true);
    vi.stubGlobal('Notification', { permission: 'default', requestPermission: vi.fn() });
    await expect(queue().ensureNotificationPermission()).resolves.toBe(true);
    vi.stubGlobal('Notification', { permission: 'denied', requestPermission: vi.fn(async () => 'denied') });
    await expect(queue().ensureNotificationPermission()).resolves.toBe(false);
    expect(bridge.commands()).toEqual(['plugin:notification|is_permission_granted']);
    vi.unstubAllGlobals();
  });
});
