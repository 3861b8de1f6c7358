import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  computeNextDelay,
  createReminderScheduler,
  parseLocalDateTime,
  sameReminderTimings,
} from '../../web/src/panel/reminders';
import {
  CONSOLE_BATCH_CHARS,
  createConsoleLines,
  lineText,
  type ConsoleLines,
} from '../../web/src/shared/consoleLines';
import { DEFAULT_SETTINGS } from '../../web/src/shared/settings';
import type { PageSettings, Step, Task } from '../../web/src/shared/types';
import { makeStep, makeTask, minutesFromNow } from './fixtures';
import { quietConsole } from './hostBridge';

const START = new Date(2026, 2, 10, 8, 0, 0, 0);

describe('reading start times', () => {
  it.each([
    ['local date and time', '2026-03-10T09:30', new Date(2026, 2, 10, 9, 30).getTime()],
    ['seconds are ignored', '2026-03-10T09:30:45', new Date(2026, 2, 10, 9, 30).getTime()],
    ['empty is now', '', START.getTime()],
    ['a non-number piece is invalid', '2026-03-xxT09:30', NaN],
    ['a missing minute is invalid', '2026-03-10T09', NaN],
    [
      'a blank in a piece of the stored length is read as before',
      '2026-03- 9T09:30',
      new Date(2026, 2, 9, 9, 30).getTime(),
    ],
    ['a letter in the minute of the stored length is invalid', '2026-03-10T09:3x', NaN],
    ['UTC text goes to the built-in parser', '2026-03-10T01:00:00Z', Date.UTC(2026, 2, 10, 1)],
  ])('%s', (_name, text, expected) => {
    expect(parseLocalDateTime(text, START.getTime())).toBe(expected);
  });
});

describe('reminder scheduler', () => {
  let settings: PageSettings;
  let reminders: { showTaskReminder: ReturnType<typeof vi.fn>; showStepReminder: ReturnType<typeof vi.fn> };

  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(START);
    quietConsole();
    settings = { ...DEFAULT_SETTINGS, reminder_before_task: [5], reminder_before_step: [5] };
    reminders = { showTaskReminder: vi.fn(async () => undefined), showStepReminder: vi.fn(async () => undefined) };
  });
  afterEach(() => vi.useRealTimers());

  const start = (tasks: Task[]) => {
    const scheduler = createReminderScheduler(reminders, () => settings);
    scheduler.takeTasks([]);
    scheduler.takeTasks(tasks);
    return scheduler;
  };

  it('reminds a task 4 minutes ahead at the first check, within a minute, with its texts', () => {
    const steps = [makeStep({ id: 's1' })];
    start([makeTask({ id: 't1', title: '写周报', description: '周五', start_time: minutesFromNow(4), steps })]);
    expect(reminders.showTaskReminder).not.toHaveBeenCalled();
    vi.advanceTimersByTime(60000);
    expect(reminders.showTaskReminder).toHaveBeenCalledTimes(1);
    expect(reminders.showTaskReminder).toHaveBeenCalledWith('t1', '写周报', '周五', steps, minutesFromNow(3));
  });

  it('counts a start exactly the lead time ahead as due, and one at now or past as never due', () => {
    settings.reminder_before_task = [5];
    const tasks = [
      makeTask({ id: 'edge', start_time: minutesFromNow(6) }),
      makeTask({ id: 'past', start_time: minutesFromNow(-1) }),
    ];
    start(tasks);
    vi.advanceTimersByTime(60000);
    expect(reminders.showTaskReminder.mock.calls.map((c) => c[0])).toEqual(['edge']);
  });

  it('with several lead times gives one reminder per check, and one more as each later lead time comes', () => {
    settings.reminder_before_task = [5, 15, 30];
    start([
      makeTask({ id: 'soon', start_time: minutesFromNow(4) }),
      makeTask({ id: 'later', start_time: minutesFromNow(40) }),
    ]);
    vi.advanceTimersByTime(60000);
    expect(reminders.showTaskReminder.mock.calls.map((c) => c[0])).toEqual(['soon']);

    vi.advanceTimersByTime(40 * 60000);
    const later = reminders.showTaskReminder.mock.calls.filter((c) => c[0] === 'later');
    expect(later).toHaveLength(3);
    expect(reminders.showTaskReminder.mock.calls.filter((c) => c[0] === 'soon')).toHaveLength(1);
  });

  it('reminds steps by their own start and lead times, after their task, as the flags allow', () => {
    settings.reminder_before_step = [10];
    const tasks = [
      makeTask({
        id: 't1',
        title: '搬家',
        start_time: minutesFromNow(4),
        steps: [
          makeStep({ id: 's-open', content: '打包', description: '纸箱', start_time: minutesFromNow(8) }),
          makeStep({ id: 's-off', start_time: minutesFromNow(8), notification_enabled: false }),
          makeStep({ id: 's-done', status: 'Completed', start_time: minutesFromNow(8) }),
        ],
      }),
      makeTask({
        id: 't-off',
        notification_enabled: false,
        start_time: minutesFromNow(4),
        steps: [makeStep({ id: 's-on', start_time: minutesFromNow(4), notification_enabled: true })],
      }),
      makeTask({
        id: 't-done',
        status: 'Skipped',
        start_time: minutesFromNow(4),
        steps: [makeStep({ id: 's-x', start_time: minutesFromNow(4) })],
      }),
    ];
    start(tasks);
    const order: string[] = [];
    reminders.showTaskReminder.mockImplementation(async (id: string) => void order.push(id));
    reminders.showStepReminder.mockImplementation(async (_t: string, id: string) => void order.push(id));
    vi.advanceTimersByTime(60000);
    expect(order).toEqual(['t1', 's-open']);
    expect(reminders.showStepReminder).toHaveBeenCalledWith('搬家', 's-open', '打包', '纸箱', minutesFromNow(7));
  });

  it('sends nothing while the global switch is off, and what is still ahead once it is on again', () => {
    settings.notification_enabled = false;
    start([makeTask({ id: 't1', start_time: minutesFromNow(4) })]);
    vi.advanceTimersByTime(60000);
    expect(reminders.showTaskReminder).not.toHaveBeenCalled();
    settings.notification_enabled = true;
    vi.advanceTimersByTime(60000);
    expect(reminders.showTaskReminder).toHaveBeenCalledTimes(1);
  });

  it('a change of start or status clears what was sent and checks at once; a change of title does not', () => {
    const task = makeTask({ id: 't1', title: 'A', start_time: minutesFromNow(4) });
    const scheduler = start([task]);
    vi.advanceTimersByTime(60000);
    expect(reminders.showTaskReminder).toHaveBeenCalledTimes(1);

    scheduler.takeTasks([{ ...task, title: 'B', description: 'new' }]);
    vi.advanceTimersByTime(60000);
    expect(reminders.showTaskReminder).toHaveBeenCalledTimes(1);

    scheduler.takeTasks([{ ...task, start_time: minutesFromNow(1) }]);
    expect(reminders.showTaskReminder).toHaveBeenCalledTimes(2);
  });

  it('after an empty list, the first tasks only schedule: no immediate check', () => {
    const scheduler = createReminderScheduler(reminders, () => settings);
    scheduler.takeTasks([]);
    scheduler.takeTasks([makeTask({ id: 't1', start_time: minutesFromNow(3) })]);
    expect(reminders.showTaskReminder).not.toHaveBeenCalled();
  });
});

describe('the console lines of a check', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(START);
  });
  afterEach(() => vi.useRealTimers());

  const run = (tasks: Task[]) => {
    const written: string[] = [];
    const reminders = {
      showTaskReminder: vi.fn(async () => undefined),
      showStepReminder: vi.fn(async () => undefined),
    };
    const settings = { ...DEFAULT_SETTINGS, reminder_before_task: [5, 15], reminder_before_step: [5] };
    const scheduler = createReminderScheduler(
      reminders,
      () => settings,
      createConsoleLines((text) => written.push(text)),
    );
    scheduler.takeTasks([]);
    scheduler.takeTasks(tasks);
    written.length = 0;
    vi.advanceTimersByTime(60000);
    scheduler.stop();
    return { written, lines: written.join('\n').split('\n') };
  };

  it('are the lines of the check, each as it was, in order', () => {
    const start = minutesFromNow(4);
    const { lines } = run([
      makeTask({
        id: 't1',
        title: '写周报',
        status: 'InProgress',
        start_time: start,
        steps: [makeStep({ id: 's1', content: '打印', status: 'Completed' })],
      }),
      makeTask({ id: 't2', title: '完成', status: 'Completed' }),
    ]);
    expect(lines).toEqual([
      '[Reminder] ========== Checking reminders... ==========',
      `[Reminder] Current time: ${new Date(START.getTime() + 60000).toLocaleString()}`,
      '[Reminder] Settings - Global enabled: true',
      '[Reminder] Settings - beforeTask: [5, 15] , beforeStep: [5]',
      '[Reminder] ---- Task: 写周报 | status: InProgress ----',
      `[Reminder] Task start: ${start} | diffMinutes: 3.00`,
      '[Reminder] Task reminder check - minutes: 5 | shouldNotify: true',
      '[Reminder] Task reminder check - minutes: 15 | shouldNotify: true',
      '[Reminder] >>> Sending TASK notification for: 写周报',
      '[Reminder] Step: 打印 | status: Completed',
      '[Reminder] Step skipped (completed/skipped)',
      '[Reminder] ---- Task: 完成 | status: Completed ----',
      '[Reminder] Task skipped (completed/skipped)',
      '[Reminder] ========== Check complete ==========',
      '[Reminder] Next check in 60000 ms',
    ]);
  });

  it('for a start with nothing due are its start line and a line per lead time, for each item that has it', () => {
    const later = minutesFromNow(41); // 40 minutes ahead at the check
    const { lines } = run([
      makeTask({
        id: 't1',
        title: '周会',
        start_time: later,
        steps: [
          makeStep({ id: 's1', content: '议程', start_time: later }),
          makeStep({ id: 's2', content: '纪要', start_time: '2026-03-10T07:00' }),
          makeStep({ id: 's3', content: '关闭', start_time: later, notification_enabled: false }),
        ],
      }),
      makeTask({ id: 't2', title: '静音', start_time: later, notification_enabled: false }),
      makeTask({
        id: 't3',
        title: '同时',
        start_time: later,
        steps: [makeStep({ id: 's4', content: '也同时', start_time: later })],
      }),
    ]);
    const taskQuiet = [
      `[Reminder] Task start: ${later} | diffMinutes: 40.00`,
      '[Reminder] Task reminder check - minutes: 5 | shouldNotify: false',
      '[Reminder] Task reminder check - minutes: 15 | shouldNotify: false',
    ];
    const stepQuiet = [
      `[Reminder] Step start: ${later} | diffMinutes: 40.00`,
      '[Reminder] Step reminder check - minutes: 5 | shouldNotify: false',
    ];
    expect(lines.slice(4, -2)).toEqual([
      '[Reminder] ---- Task: 周会 | status: Pending ----',
      ...taskQuiet,
      '[Reminder] Step: 议程 | status: Pending',
      ...stepQuiet,
      '[Reminder] Step: 纪要 | status: Pending',
      '[Reminder] Step start: 2026-03-10T07:00 | diffMinutes: -61.00',
      '[Reminder] Step reminder check - minutes: 5 | shouldNotify: false',
      '[Reminder] Step: 关闭 | status: Pending',
      '[Reminder] Step notification disabled, skipping',
      '[Reminder] ---- Task: 静音 | status: Pending ----',
      '[Reminder] Task notification disabled, skipping',
      '[Reminder] ---- Task: 同时 | status: Pending ----',
      ...taskQuiet,
      '[Reminder] Step: 也同时 | status: Pending',
      ...stepQuiet,
    ]);
  });

  it('are made once, into the text the console is given: what a check makes of its own does not grow with the tasks', () => {
    // What the scheduler hands over made already: a text handed again costs nothing, so each counts once.
    const made = (count: number) => {
      const texts = new Set<string>();
      let written = 0;
      const real = createConsoleLines((text) => (written += text.length));
      const counted: ConsoleLines = {
        ...real,
        text: (text) => (texts.add(text), real.text(text)),
        line: (...parts) => (texts.add(lineText(parts)), real.line(...parts)),
      };
      const steps = [
        makeStep({ id: 's1', start_time: '2025-01-01T09:00' }),
        makeStep({ id: 's2', status: 'Completed' }),
      ];
      const tasks = Array.from({ length: count }, (_, n) => makeTask({ id: `t${n}`, title: `任务 ${n}`, steps }));
      const scheduler = createReminderScheduler(
        { showTaskReminder: vi.fn(async () => undefined), showStepReminder: vi.fn(async () => undefined) },
        () => DEFAULT_SETTINGS,
        counted,
      );
      scheduler.takeTasks([]);
      scheduler.takeTasks(tasks);
      texts.clear();
      written = 0;
      vi.advanceTimersByTime(60000);
      scheduler.stop();
      return { made: [...texts].reduce((sum, text) => sum + text.length, 0), written };
    };
    const few = made(100);
    const many = made(400);
    expect(many.written).toBeGreaterThan(3.9 * few.written);
    expect(many.made).toBe(few.made);
    expect(few.made).toBeLessThan(few.written / 20);
  });

  it('go many to a console call, each call a bounded text', () => {
    const steps = [1, 2, 3, 4, 5].map((n) => makeStep({ id: `s${n}`, start_time: '2025-01-01T09:00' }));
    const tasks = Array.from({ length: 1000 }, (_, n) => makeTask({ id: `t${n}`, steps }));
    const { written, lines } = run(tasks);
    expect(lines.length).toBeGreaterThan(18000);
    expect(written.length).toBeLessThan(lines.length / 50);
    for (const text of written) expect(text.length).toBeLessThanOrEqual(CONSOLE_BATCH_CHARS);
  });
});

describe('wait before the next check', () => {
  const now = START.getTime();
  const at0801 = '2026-03-10T08:01';
  it.each([
    ['no start ahead', [makeTask({ id: 'a', start_time: '2020-01-01T00:00' })], 0, 60000],
    ['an empty start, which reads as now', [makeTask({ id: 'a', start_time: '' })], 0, 60000],
    [
      'the nearest open start, a step’s',
      [makeTask({ id: 'a', start_time: '2026-03-10T09:00', steps: [makeStep({ id: 's', start_time: at0801 })] })],
      30000,
      30000,
    ],
    ['never sooner than 500 ms', [makeTask({ id: 'a', start_time: at0801 })], 59800, 500],
    ['a finished task does not count', [makeTask({ id: 'a', status: 'Completed', start_time: at0801 })], 30000, 60000],
    [
      'a switched-off step does not count',
      [makeTask({ id: 'a', steps: [makeStep({ id: 's', start_time: at0801, notification_enabled: false })] })],
      30000,
      60000,
    ],
  ])('%s', (_name, tasks, offset, expected) => {
    expect(computeNextDelay(tasks, now + offset)).toBe(expected);
  });

  describe('a new list counts as the same timings', () => {
    const task = makeTask({ id: 't', steps: [makeStep({ id: 's' })] });
    const withStep = (patch: Partial<Step>) => ({ ...task, steps: [{ ...task.steps[0]!, ...patch }] });
    it.each<[string, Task[], boolean]>([
      [
        'another title, end time, description and flag',
        [{ ...task, title: 'x', end_time: 'y', description: 'z', notification_enabled: false }],
        true,
      ],
      ['another step content and end time', [withStep({ content: 'x', end_time: 'y' })], true],
      ['a task id', [{ ...task, id: 'u' }], false],
      ['a task start', [{ ...task, start_time: '2025-01-01T10:00' }], false],
      ['a task status', [{ ...task, status: 'Completed' }], false],
      ['a step id', [withStep({ id: 'u' })], false],
      ['a step start', [withStep({ start_time: '2025-01-01T10:00' })], false],
      ['a step status', [withStep({ status: 'Skipped' })], false],
      ['a step more', [{ ...task, steps: [...task.steps, makeStep({ id: 'u' })] }], false],
      ['a task more', [task, makeTask({ id: 'u' })], false],
      ['no tasks', [], false],
    ])('%s', (_name, next, same) => {
      expect(sameReminderTimings([task], next)).toBe(same);
    });
  });
});
