import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { holidayFileAddress } from '../../web/src/panel/calendar/holidays';
import type { AppSettings, Task } from '../../web/src/shared/types';
import { makeStep, makeTask } from './fixtures';
import { advance, installHostBridge, quietConsole, rejectWith, type BridgeRecorder } from './hostBridge';

// Wednesday 8 January 2025, 10:00 local time: the current week starts on Monday 6 January.
const NOW = new Date(2025, 0, 8, 10, 0);
const HOLIDAY_KEY = 'pindle_holidays_2025';

const nativeSettings = (patch: Partial<AppSettings> = {}): Partial<AppSettings> => ({
  active_tab: 'calendar',
  calendar_weeks: 3,
  calendar_sort_order: 'asc',
  calendar_completed_last: false,
  calendar_task_strikethrough: true,
  calendar_step_strikethrough: true,
  ...patch,
});

describe('calendar view', () => {
  let bridge: BridgeRecorder;
  let console_: ReturnType<typeof quietConsole>;
  let fetchMock: ReturnType<typeof vi.fn>;
  let onRefresh: ReturnType<typeof vi.fn>;

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
    vi.setSystemTime(NOW);
    vi.resetModules();
    localStorage.clear();
    console_ = quietConsole();
    bridge = installHostBridge({
      load_app_settings: () => nativeSettings(),
      get_floatball_position: () => [1230.4, 375.5],
    });
    fetchMock = vi.fn(async () => ({ ok: false, status: 404, json: async () => ({}) }));
    vi.stubGlobal('fetch', fetchMock);
    onRefresh = vi.fn(async () => undefined);
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  const mount = async (tasks: Task[] = [], settings: Partial<AppSettings> = {}) => {
    bridge.handle('load_app_settings', () => nativeSettings(settings));
    const { loadSettings } = await import('../../web/src/shared/settings');
    const { CalendarView } = await import('../../web/src/panel/views/CalendarView');
    await loadSettings();
    bridge.calls.length = 0;
    const view = render(<CalendarView tasks={tasks} onRefresh={onRefresh} />);
    await act(() => advance(0));
    return view;
  };
  // The effects of the click run as its act ends; their zero-delay timers then get their turn.
  const click = async (element: Element, init: MouseEventInit = {}) => {
    await act(async () => {
      fireEvent.click(element, init);
    });
    await act(() => advance(0));
  };
  const q = (selector: string) => document.querySelector(selector)!;
  const all = (selector: string) => [...document.querySelectorAll(selector)];
  const texts = (selector: string) => all(selector).map((element) => element.textContent);
  const refreshes = () => bridge.argsOf('panel_refresh');
  const weekLogs = () =>
    console_.log.mock.calls.filter((call) => call[0] === '[Calendar] weekCount:').map((call) => call[1]);
  const cellOf = (day: number) => all('.cal-day-cell').find((cell) => q2(cell, '.cal-day-num') === `1/${day}`)!;
  const q2 = (root: Element, selector: string) => root.querySelector(selector)?.textContent;

  describe('mount', () => {
    it.each([
      // stored count, the refreshes sent, the rows shown
      [3, [3], 3],
      [4, [3, 4], 4],
      [1, [3, 1], 1],
      // Read into range: no view without rows, no panel taller than the screen.
      [0, [3, 1], 1],
      [7, [3, 4], 4],
    ])('with %i weeks stored refreshes the panel for %j and shows %i rows', async (stored, sent, rows) => {
      await mount([], { calendar_weeks: stored });
      expect(bridge.commands().filter((c) => c !== 'save_app_settings')).toEqual(
        sent.flatMap(() => ['get_floatball_position', 'panel_refresh']),
      );
      expect(refreshes()).toEqual(sent.map((weeks) => ({ tab: 'calendar', weeks, floatballX: 1230, floatballY: 376 })));
      expect(weekLogs()).toEqual(sent);
      expect(all('.cal-week-row')).toHaveLength(rows);
      expect(q('.cal-week-count-btn').textContent).toBe(`显示${rows}周`);
    });

    it('a refused position leaves the panel as it is and logs the error alone', async () => {
      bridge.handle('get_floatball_position', rejectWith('no floatball'));
      await mount();
      expect(refreshes()).toEqual([]);
      expect(console_.error).toHaveBeenCalledWith('no floatball');
    });
  });

  describe('grid', () => {
    it('shows three weeks around the current one, Monday first, with numbers and the range', async () => {
      await mount();
      expect(texts('.cal-header-cell')).toEqual(['一', '二', '三', '四', '五', '六', '日']);
      expect(texts('.cal-week-num')).toEqual(['53', '2', '3']);
      expect(q('.cal-week-label').textContent).toBe('2024/12/30 - 2025/1/19');
      const rows = all('.cal-week-row');
      expect(rows.map((row) => row.classList.contains('current-week'))).toEqual([false, true, false]);
      expect([...rows[1]!.querySelectorAll('.cal-day-num')].map((day) => day.textContent)).toEqual([
        '1/6',
        '1/7',
        '1/8',
        '1/9',
        '1/10',
        '1/11',
        '1/12',
      ]);
      const today = cellOf(8);
      expect(today.className).toBe('cal-day-cell today selected');
      expect(cellOf(11).className).toBe('cal-day-cell weekend');
      expect(cellOf(12).className).toBe('cal-day-cell weekend');
      // 1 January 2025 is 初二 of the twelfth month; 29 January would be 正月.
      expect(q2(all('.cal-day-cell')[2]!, '.cal-day-lunar')).toBe('初二');
      expect(texts('.cal-day-cell.today .cal-day-badge')).toEqual(['今日']);
      expect([...cellOf(11).querySelectorAll('.cal-day-badge')].map((badge) => badge.textContent)).toEqual(['周六']);
    });

    it('❮ and ❯ move the rows and the selection a week, the label goes back to today, none resizes', async () => {
      await mount();
      bridge.calls.length = 0;
      const [back, forward] = all('.cal-nav-btn');
      await click(forward!);
      await click(forward!);
      expect(q('.cal-week-label').textContent).toBe('2025/1/13 - 2025/2/2');
      expect(all('.current-week')).toHaveLength(0);
      expect(q('.cal-day-cell.selected .cal-day-num').textContent).toBe('1/22');
      await click(back!);
      expect(q('.cal-day-cell.selected .cal-day-num').textContent).toBe('1/15');
      await click(q('.cal-week-label'));
      expect(q('.cal-week-label').textContent).toBe('2024/12/30 - 2025/1/19');
      expect(q('.cal-day-cell.selected').classList.contains('today')).toBe(true);
      expect(refreshes()).toEqual([]);
    });

    it.each([
      [1, 2],
      [2, 3],
      [3, 4],
      [4, 1],
    ])('the week-count button at %i goes to %i, saves it and resizes the panel', async (from, to) => {
      await mount([], { calendar_weeks: from });
      bridge.calls.length = 0;
      console_.log.mockClear();
      await click(q('.cal-week-count-btn'));
      expect(bridge.commands()).toEqual(['save_app_settings', 'get_floatball_position', 'panel_refresh']);
      expect(bridge.argsOf('save_app_settings')[0]!.settings).toMatchObject({ calendar_weeks: to });
      expect(refreshes()).toEqual([{ tab: 'calendar', weeks: to, floatballX: 1230, floatballY: 376 }]);
      expect(weekLogs()).toEqual([to]);
      expect(all('.cal-week-row')).toHaveLength(to);
    });

    it("lists each day's tasks in the stored order, done ones struck through", async () => {
      const tasks = [
        makeTask({ id: 'a', title: '早会', start_time: '2025-01-08T09:00', status: 'Completed' }),
        makeTask({ id: 'b', title: '评审', start_time: '2025-01-08T14:00' }),
        makeTask({ id: 'c', title: '午饭', start_time: '2025-01-08T12:00', status: 'InProgress' }),
        makeTask({ id: 'd', title: '明天', start_time: '2025-01-09' }),
      ];
      await mount(tasks, { calendar_sort_order: 'desc', calendar_completed_last: true });
      expect(texts('.cal-day-cell.today .cal-task-item')).toEqual(['评审', '午饭', '早会']);
      expect(all('.cal-day-cell.today .cal-task-item').map((item) => item.className)).toEqual([
        'cal-task-item',
        'cal-task-item',
        'cal-task-item strikethrough',
      ]);
      expect(
        all('.cal-day-cell.today .task-status-dot').map((dot) => [dot.className, dot.getAttribute('title')]),
      ).toEqual([
        ['task-status-dot none', '待处理'],
        ['task-status-dot in-progress', '进行中'],
        ['task-status-dot completed', '已完成'],
      ]);
      expect(texts('.cal-day-cell:not(.today) .cal-task-item')).toEqual(['明天']);
    });

    it('the task strikethrough setting off strikes nothing', async () => {
      await mount([makeTask({ id: 'a', start_time: '2025-01-08T09:00', status: 'Skipped' })], {
        calendar_task_strikethrough: false,
      });
      expect(q('.cal-task-item').className).toBe('cal-task-item');
    });
  });

  describe('task status menu', () => {
    const tasks = [makeTask({ id: 't1', title: '评审', start_time: '2025-01-08T14:00' })];

    it('opens at the click point, sends the chosen status and refreshes', async () => {
      await mount(tasks);
      await click(q('.cal-task-item'), { clientX: 320, clientY: 240 });
      const menu = q('.status-menu') as HTMLElement;
      expect([menu.style.left, menu.style.top]).toEqual(['320px', '240px']);
      expect(texts('.status-option')).toEqual(['▶进行中', '✓已完成', '✕跳过', '○待处理']);
      bridge.calls.length = 0;
      await click(all('.status-option')[1]!);
      expect(bridge.calls).toEqual([{ command: 'update_task_status', args: { taskId: 't1', status: 'Completed' } }]);
      expect(onRefresh).toHaveBeenCalledTimes(1);
      expect(document.querySelector('.status-menu')).toBeNull();
      const logs = console_.log.mock.calls.map((call) => call[0]);
      expect(logs).toEqual(
        expect.arrayContaining([
          'updateTaskStatus called:',
          'calling apiUpdateTaskStatus...',
          'apiUpdateTaskStatus completed, calling onRefresh...',
        ]),
      );
    });

    it('a refused change is logged and refreshes nothing', async () => {
      bridge.handle('update_task_status', rejectWith('Task not found'));
      await mount(tasks);
      await click(q('.cal-task-item'));
      await click(all('.status-option')[0]!);
      expect(console_.error).toHaveBeenCalledWith('Failed to update task status:', 'Task not found');
      expect(onRefresh).not.toHaveBeenCalled();
    });

    it('closes at the next click on the page or at Escape, not at the click that opened it', async () => {
      await mount(tasks);
      await click(q('.cal-task-item'));
      expect(document.querySelector('.status-menu')).not.toBeNull();
      await click(q('.cal-week-num'));
      expect(document.querySelector('.status-menu')).toBeNull();

      await click(q('.cal-task-item'));
      await act(async () => {
        fireEvent.keyDown(document, { key: 'Escape' });
      });
      expect(document.querySelector('.status-menu')).toBeNull();
      expect(bridge.commands()).not.toContain('update_task_status');
    });
  });

  describe('popover', () => {
    const task = makeTask({
      id: 't1',
      title: '周会',
      description: '带上数据',
      start_time: '2025-01-08T09:00',
      end_time: '2025-01-08T10:30',
      steps: [
        makeStep({ id: 's1', content: '打印议程', status: 'Completed' }),
        makeStep({ id: 's2', content: '订会议室', status: 'Pending', description: '三楼' }),
      ],
    });

    it('follows the pointer over a task and shows its description, times and steps', async () => {
      await mount([task]);
      vi.spyOn(q('.calendar-grid'), 'getBoundingClientRect').mockReturnValue({ right: 900, bottom: 500 } as DOMRect);
      const item = q('.cal-task-item');
      await act(async () => {
        fireEvent.mouseEnter(item, { clientX: 100, clientY: 120 });
      });
      const popover = q('.task-popover') as HTMLElement;
      expect(q('.task-popover-title').textContent).toBe('周会');
      expect(q('.task-popover-desc').textContent).toBe('带上数据');
      expect(q('.task-popover-time').textContent).toBe('2025-01-08 09:00 ~ 2025-01-08 10:30');
      expect(all('.task-popover-step').map((step) => step.className)).toEqual([
        'task-popover-step completed show-strikethrough',
        'task-popover-step pending',
      ]);
      expect(texts('.task-popover-step .step-checkbox')).toEqual(['✓', '○']);
      expect(texts('.step-desc')).toEqual(['三楼']);
      expect(q('.task-more-btn').textContent).toBe('⋮');

      await act(async () => {
        fireEvent.mouseMove(item, { clientX: 140, clientY: 130 });
      });
      expect(popover.style.left).toBe('150px');
      await act(async () => {
        fireEvent.mouseLeave(item);
      });
      expect(document.querySelector('.task-popover')).toBeNull();
      expect(document.querySelector('.task-more-btn')).toBeNull();
    });

    it('opens above and left of the pointer near the bottom right of the grid', async () => {
      await mount([task]);
      const grid = q('.calendar-grid');
      vi.spyOn(grid, 'getBoundingClientRect').mockReturnValue({ right: 900, bottom: 500 } as DOMRect);
      await act(async () => {
        fireEvent.mouseEnter(q('.cal-task-item'), { clientX: 850, clientY: 420 });
      });
      const popover = q('.task-popover') as HTMLElement;
      // Not measured in this document: 150 px high.
      expect([popover.style.left, popover.style.top]).toEqual(['650px', '270px']);
    });

    it('the step strikethrough setting off strikes no step', async () => {
      await mount([task], { calendar_step_strikethrough: false });
      await act(async () => {
        fireEvent.mouseEnter(q('.cal-task-item'), { clientX: 10, clientY: 10 });
      });
      expect(all('.show-strikethrough')).toHaveLength(0);
    });
  });

  describe('holidays', () => {
    const yearFile = {
      holidays: { '2025-01-01': "New Year's Day,元旦,1" },
      workdays: { '2025-01-11': 'x' },
    };
    const answer = (body: unknown) => async () => ({ ok: true, status: 200, json: async () => body });

    it('fetches the year once when none is stored, shows the badges and stores the cache', async () => {
      fetchMock.mockImplementation(answer(yearFile));
      await mount();
      expect(fetchMock.mock.calls.map((call) => call[0])).toEqual([holidayFileAddress(2025)]);
      expect(texts('.holiday-badge')).toEqual(['元旦']);
      expect(texts('.workday-badge')).toEqual(['加班']);
      expect(JSON.parse(localStorage.getItem(HOLIDAY_KEY)!)).toEqual({
        holidays: { '2025-01-01': '元旦' },
        workdays: ['2025-01-11'],
      });
    });

    it('a stored cache is used without a fetch', async () => {
      localStorage.setItem(HOLIDAY_KEY, JSON.stringify({ holidays: { '2025-01-06': '测试节' }, workdays: [] }));
      await mount();
      expect(fetchMock).not.toHaveBeenCalled();
      expect(texts('.holiday-badge')).toEqual(['测试节']);
    });

    it('without network nothing is shown or stored, and the next mount tries again', async () => {
      fetchMock.mockRejectedValue(new TypeError('Load failed'));
      const view = await mount();
      expect(all('.holiday-badge, .workday-badge')).toHaveLength(0);
      expect(localStorage.getItem(HOLIDAY_KEY)).toBeNull();
      view.unmount();
      await mount();
      expect(fetchMock).toHaveBeenCalledTimes(2);
    });
  });
});
