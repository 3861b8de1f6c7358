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
    vi.useFakeTimers({
      toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'],
    });
    vi.setSystemTime(NOW);
    vi.resetModules();
    localStorage.clear();
    console_ = quietConsole();
    bridge = installHostBridge({
      load_app_settings: () => nativeSettings(),
      get_floatball_position: () => [1230.4, 375.5],
    });
    fetchMock = vi.fn(async () => ({
      ok: false,
      status: 404,
      json: async () => ({}),
    }));
    vi.stubGlobal('fetch', fetchMock);
    onRefresh = vi.fn(async () => undefined);
    vi.spyOn(window, 'alert').mockImplementation(() => undefined);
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
      expect(refreshes()).toEqual(
        sent.map((weeks) => ({
          tab: 'calendar',
          weeks,
          floatballX: 1230,
          floatballY: 376,
        })),
      );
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
      expect(bridge.argsOf('save_app_settings')[0]!.settings).toMatchObject({
        calendar_weeks: to,
      });
      expect(refreshes()).toEqual([{ tab: 'calendar', weeks: to, floatballX: 1230, floatballY: 376 }]);
      expect(weekLogs()).toEqual([to]);
      expect(all('.cal-week-row')).toHaveLength(to);
    });

    it("lists each day's tasks in the stored order, done ones struck through", async () => {
      const tasks = [
        makeTask({
          id: 'a',
          title: '早会',
          start_time: '2025-01-08T09:00',
          status: 'Completed',
        }),
        makeTask({ id: 'b', title: '评审', start_time: '2025-01-08T14:00' }),
        makeTask({
          id: 'c',
          title: '午饭',
          start_time: '2025-01-08T12:00',
          status: 'InProgress',
        }),
        makeTask({ id: 'd', title: '明天', start_time: '2025-01-09' }),
      ];
      await mount(tasks, {
        calendar_sort_order: 'desc',
        calendar_completed_last: true,
      });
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
      await mount(
        [
          makeTask({
            id: 'a',
            start_time: '2025-01-08T09:00',
            status: 'Skipped',
          }),
        ],
        {
          calendar_task_strikethrough: false,
        },
      );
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
      expect(bridge.calls).toEqual([
        {
          command: 'update_task_status',
          args: { taskId: 't1', status: 'Completed' },
        },
      ]);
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

    it.each([
      ['refused', 'Task not found', undefined],
      [
        'not saved',
        'Operation not permitted (os error 1)',
        '保存失败：更改未能写入文件，请重试（Operation not permitted (os error 1)）',
      ],
    ])('a %s change is logged and the lists are fetched again', async (_name, error, alerted) => {
      bridge.handle('update_task_status', rejectWith(error));
      await mount(tasks);
      await click(q('.cal-task-item'));
      await click(all('.status-option')[0]!);
      expect(console_.error).toHaveBeenCalledWith('Failed to update task status:', error);
      expect(onRefresh).toHaveBeenCalledTimes(1);
      expect(vi.mocked(window.alert).mock.calls).toEqual(alerted ? [[alerted]] : []);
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
        makeStep({
          id: 's2',
          content: '订会议室',
          status: 'Pending',
          description: '三楼',
        }),
      ],
    });

    it('follows the pointer over a task and shows its description, times and steps', async () => {
      await mount([task]);
      vi.spyOn(q('.calendar-grid'), 'getBoundingClientRect').mockReturnValue({
        right: 900,
        bottom: 500,
      } as DOMRect);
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
      // jsdom lays nothing out: a 1000 x 700 window, the grid below the navigation, and the popover
      // 280 x 200 wherever its style puts it.
      vi.spyOn(document.documentElement, 'clientWidth', 'get').mockReturnValue(1000);
      vi.spyOn(document.documentElement, 'clientHeight', 'get').mockReturnValue(700);
      const rect = (left: number, top: number, right: number, bottom: number) =>
        ({ left, top, right, bottom }) as DOMRect;
      vi.spyOn(q('.calendar-grid'), 'getBoundingClientRect').mockReturnValue(rect(8, 50, 900, 500));
      const rendered = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
        this: HTMLElement,
      ) {
        const left = parseFloat(this.style.left);
        const top = parseFloat(this.style.top);
        return rect(left, top, left + 280, top + 200);
      });
      await act(async () => {
        fireEvent.mouseEnter(q('.cal-task-item'), { clientX: 850, clientY: 420 });
      });
      const popover = q('.task-popover') as HTMLElement;
      expect([popover.style.left, popover.style.top]).toEqual(['860px', '430px']);
      // Its right and bottom edges 10 px left of and above the pointer.
      expect(popover.style.transform).toBe('translate(-300px, -220px)');
      rendered.mockRestore();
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
    const answer = (body: unknown) => async () => ({
      ok: true,
      status: 200,
      json: async () => body,
    });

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

  describe('dialogs', () => {
    const saved = makeTask({
      id: 't1',
      title: '周会',
      description: '带上数据',
      status: 'InProgress',
      start_time: '2025-01-09T10:00',
      end_time: '',
      steps: [
        makeStep({
          id: 's1',
          content: '打印议程',
          status: 'Pending',
          start_time: '2025-01-09',
          end_time: '',
        }),
        makeStep({ id: 's2', content: '订会议室', status: 'Completed' }),
      ],
    });
    const input = (placeholder: string) =>
      document.querySelector(`input[placeholder="${placeholder}"]`) as HTMLInputElement;
    const textarea = () => document.querySelector('.modal textarea') as HTMLTextAreaElement;
    const times = () =>
      [...document.querySelectorAll('.modal input[type="datetime-local"]')].map((f) => (f as HTMLInputElement).value);
    const type = async (field: Element, value: string) => {
      await act(async () => {
        fireEvent.change(field, { target: { value } });
      });
    };
    const button = (text: string, scope = document.body) =>
      [...scope.querySelectorAll('button')].filter((b) => b.textContent === text).at(-1)!;
    const headings = () => texts('.modal h3');
    const addOnDay = async (day: number) => click(cellOf(day).querySelector('.cal-day-add-btn')!);
    const openEdit = async () => {
      await act(async () => {
        fireEvent.mouseEnter(q('.cal-task-item'), { clientX: 50, clientY: 50 });
      });
      await click(q('.task-more-btn'));
    };
    const pressEscape = async () => {
      await act(async () => {
        fireEvent.keyDown(document, { key: 'Escape' });
      });
    };

    it("a day's + selects the day and opens a new task from 09:00 to 18:00 on it, with plain fields", async () => {
      await mount();
      await addOnDay(10);
      expect(q('.cal-day-cell.selected .cal-day-num').textContent).toBe('1/10');
      expect(headings()).toEqual(['新建任务']);
      expect(times()).toEqual(['2025-01-10T09:00', '2025-01-10T18:00']);
      expect(textarea().getAttribute('placeholder')).toBe('输入任务描述（可选）...');
      expect(textarea().className).toBe('modal-textarea');
      expect(document.querySelector('.time-check-error')).toBeNull();
      // Blank: 创建 stays enabled and does nothing.
      expect(button('创建').disabled).toBe(false);
      await click(button('创建'));
      expect(bridge.commands()).not.toContain('create_task');
      expect(headings()).toEqual(['新建任务']);
    });

    it('creates the task and its pending steps with their chosen statuses, a late start accepted', async () => {
      bridge.handle('create_task', () => makeTask({ id: 'new-1' }));
      bridge.handle('add_step', (args) => makeStep({ id: `step-${String(args.content)}` }));
      await mount();
      await addOnDay(7);
      await type(input('输入任务名称...'), ' 复盘 ');
      const [start, end] = [...document.querySelectorAll('.modal input[type="datetime-local"]')];
      await type(start!, '2025-01-07T20:00');
      await type(end!, '2025-01-07T08:00');
      for (const content of ['  准备材料 ', '发邮件']) {
        await click(button('+ 添加步骤'));
        expect(headings()).toEqual(['新建任务', '添加步骤']);
        expect(times().slice(2)).toEqual(['2025-01-08T09:00', '2025-01-08T18:00']);
        await type(input('输入步骤内容...'), content);
        await click(button('添加'));
      }
      expect(texts('.modal-step-content')).toEqual(['准备材料', '发邮件']);
      await click(all('.modal-step-item .step-checkbox')[1]!, {
        clientX: 30,
        clientY: 40,
      });
      await click(all('.status-menu .status-option')[1]!);
      expect(all('.modal-step-item .step-checkbox').map((mark) => mark.className)).toEqual([
        'step-checkbox pending',
        'step-checkbox completed',
      ]);
      bridge.calls.length = 0;
      await click(button('创建'));
      expect(bridge.calls).toEqual([
        {
          command: 'create_task',
          args: {
            title: ' 复盘 ',
            startTime: '2025-01-07T20:00',
            endTime: '2025-01-07T08:00',
            description: null,
          },
        },
        {
          command: 'add_step',
          args: {
            taskId: 'new-1',
            content: '准备材料',
            startTime: '2025-01-08T09:00',
            endTime: '2025-01-08T18:00',
            description: null,
            status: 'Pending',
          },
        },
        {
          command: 'add_step',
          args: {
            taskId: 'new-1',
            content: '发邮件',
            startTime: '2025-01-08T09:00',
            endTime: '2025-01-08T18:00',
            description: null,
            status: 'Completed',
          },
        },
      ]);
      expect(onRefresh).toHaveBeenCalledTimes(1);
      expect(headings()).toEqual([]);
      await addOnDay(8);
      expect(input('输入任务名称...').value).toBe('');
    });

    it('a double click on 创建 creates the task once; a failure keeps the dialog and fetches the lists again', async () => {
      let answer = (): unknown => Promise.reject('disk full');
      bridge.handle('create_task', () => answer());
      await mount();
      await addOnDay(8);
      await type(input('输入任务名称...'), '评审');
      await click(button('创建'));
      expect(console_.error).toHaveBeenCalledWith('Failed to create task:', 'disk full');
      expect(headings()).toEqual(['新建任务']);
      expect(onRefresh).toHaveBeenCalledTimes(1);

      let finish!: () => void;
      answer = () => new Promise((done) => (finish = () => done(makeTask({ id: 'n' }))));
      bridge.calls.length = 0;
      await act(async () => {
        fireEvent.click(button('创建'));
        fireEvent.click(button('创建'));
      });
      expect(button('创建').disabled).toBe(true);
      await act(async () => finish());
      expect(bridge.commands()).toEqual(['create_task']);
      expect(headings()).toEqual([]);
    });

    it('a pending step opens its editor with a click and goes after the confirmation', async () => {
      await mount();
      bridge.calls.length = 0;
      await addOnDay(8);
      await click(button('+ 添加步骤'));
      await type(input('输入步骤内容...'), '买票');
      await click(button('添加'));
      await click(q('.modal-step-info'));
      expect(headings()).toEqual(['新建任务', '修改步骤']);
      await type(input('输入步骤内容...'), '买火车票');
      await click(button('保存'));
      expect(texts('.modal-step-content')).toEqual(['买火车票']);
      await click(q('.modal-step-delete'));
      expect(q('.delete-confirm-text').textContent).toBe('确定要删除此步骤吗？');
      await click(button('删除'));
      expect(all('.modal-step-item')).toHaveLength(0);
      expect(bridge.commands()).toEqual([]);
    });

    it("⋮ opens the task's edit dialog with its dot and calendar times; 保存 sends its three commands once", async () => {
      await mount([saved]);
      bridge.calls.length = 0;
      await openEdit();
      expect(headings()).toEqual(['修改任务']);
      const dot = q('.modal-title-row .task-status-dot');
      expect([dot.className, dot.getAttribute('title')]).toEqual(['task-status-dot in-progress', '进行中']);
      expect(q('.modal-header-actions .modal-delete-btn .delete-btn-label').textContent).toBe('删除');
      // An empty end shows today at 18:00.
      expect(times()).toEqual(['2025-01-09T10:00', '2025-01-08T18:00']);
      expect(textarea().value).toBe('带上数据');
      let finish!: () => void;
      bridge.handle('update_task_title', () => new Promise((done) => (finish = () => done(null))));
      await act(async () => {
        fireEvent.click(button('保存'));
        fireEvent.click(button('保存'));
      });
      await act(async () => finish());
      expect(bridge.calls).toEqual([
        { command: 'update_task_title', args: { taskId: 't1', title: '周会' } },
        {
          command: 'update_task_time',
          args: {
            taskId: 't1',
            startTime: '2025-01-09T10:00',
            endTime: '2025-01-08T18:00',
          },
        },
        {
          command: 'update_task_description',
          args: { taskId: 't1', description: '带上数据' },
        },
      ]);
      expect(headings()).toEqual([]);
      expect(onRefresh).toHaveBeenCalledTimes(1);
    });

    it('deleting the task asks about the task, from a confirmation that stands alone', async () => {
      await mount([saved]);
      bridge.calls.length = 0;
      await openEdit();
      await click(q('.modal-delete-btn'));
      expect(headings()).toEqual(['确认删除']);
      expect(q('.delete-confirm-text').textContent).toBe('确定要删除此任务吗？');
      await click(button('删除'));
      expect(bridge.calls).toEqual([{ command: 'delete_task', args: { taskId: 't1' } }]);
      expect(onRefresh).toHaveBeenCalledTimes(1);
      expect(headings()).toEqual([]);
    });

    it.each([
      ['accepted', null, ['step-checkbox skipped', 'step-checkbox completed'], 0],
      // The dialog shows the stored status again.
      ['refused', 'Step not found', ['step-checkbox pending', 'step-checkbox completed'], 0],
      // The program holds the change it could not save: the dialog shows it, and the user hears of it.
      ['not saved', 'Read-only file system (os error 30)', ['step-checkbox skipped', 'step-checkbox completed'], 1],
    ])("a step's status change %s", async (_name, refusal, marks, alerts) => {
      if (refusal) bridge.handle('update_step_status', rejectWith(refusal));
      await mount([saved]);
      await openEdit();
      await click(all('.modal-step-item .step-checkbox')[0]!, {
        clientX: 70,
        clientY: 80,
      });
      const menu = q('.status-menu') as HTMLElement;
      expect([menu.style.left, menu.style.top]).toEqual(['70px', '80px']);
      await click(all('.status-menu .status-option')[2]!);
      expect(bridge.argsOf('update_step_status')).toEqual([{ taskId: 't1', stepId: 's1', status: 'Skipped' }]);
      expect(all('.modal-step-item .step-checkbox').map((mark) => mark.className)).toEqual(marks);
      expect(onRefresh).toHaveBeenCalledTimes(1);
      if (refusal) expect(console_.error).toHaveBeenCalledWith('Failed to update step status:', refusal);
      expect(window.alert).toHaveBeenCalledTimes(alerts);
    });

    it.each([
      ['accepted', null, ['订会议室']],
      ['refused', 'Step not found', ['打印议程', '订会议室']],
      ['not saved', 'No space left on device (os error 28)', ['订会议室']],
    ])('a step deletion %s', async (_name, refusal, left) => {
      if (refusal) bridge.handle('delete_step', rejectWith(refusal));
      await mount([saved]);
      await openEdit();
      await click(all('.modal-step-delete')[0]!);
      expect(q('.delete-confirm-text').textContent).toBe('确定要删除此步骤吗？');
      await click(button('删除'));
      expect(bridge.argsOf('delete_step')).toEqual([{ taskId: 't1', stepId: 's1' }]);
      expect(texts('.modal-step-content')).toEqual(left);
      expect(headings()).toEqual(['修改任务']);
    });

    it('a step added to the saved task is stored trimmed, then the dialog takes the fetched steps', async () => {
      const added = makeStep({ id: 's3', content: '订午餐' });
      bridge.handle('get_tasks', () => [{ ...saved, steps: [...saved.steps, added] }]);
      await mount([saved]);
      await openEdit();
      await click(button('+ 添加步骤'));
      await type(input('输入步骤内容...'), '  订午餐  ');
      bridge.calls.length = 0;
      await click(button('添加'));
      expect(bridge.calls).toEqual([
        {
          command: 'add_step',
          args: {
            taskId: 't1',
            content: '订午餐',
            startTime: '2025-01-08T09:00',
            endTime: '2025-01-08T18:00',
            description: null,
            status: null,
          },
        },
        { command: 'get_tasks', args: {} },
      ]);
      expect(texts('.modal-step-content')).toEqual(['打印议程', '订会议室', '订午餐']);
      expect(headings()).toEqual(['修改任务']);
      expect(onRefresh).toHaveBeenCalledTimes(1);
    });

    it('a refused added step is logged, and the add-step dialog still closes with its texts cleared', async () => {
      bridge.handle('add_step', rejectWith('Task not found'));
      await mount([saved]);
      await openEdit();
      await click(button('+ 添加步骤'));
      await type(input('输入步骤内容...'), '订午餐');
      await click(button('添加'));
      expect(console_.error).toHaveBeenCalledWith('Failed to add step:', 'Task not found');
      expect(headings()).toEqual(['修改任务']);
      await click(button('+ 添加步骤'));
      expect(input('输入步骤内容...').value).toBe('');
    });

    it("a stored step's editor opens on a double click and saves content, description and times", async () => {
      await mount([saved]);
      await openEdit();
      const info = q('.modal-step-info');
      expect(info.getAttribute('title')).toBe('双击编辑');
      await act(async () => {
        fireEvent.doubleClick(info);
      });
      expect(headings()).toEqual(['修改任务', '修改步骤']);
      // A bare date takes the default time, an empty end today at 18:00.
      expect(times().slice(2)).toEqual(['2025-01-09T09:00', '2025-01-08T18:00']);
      expect(document.activeElement).toBe(input('输入步骤内容...'));
      await type(input('输入步骤内容...'), '打印议程两份');
      bridge.calls.length = 0;
      await click(button('保存', q('.step-modal') as HTMLElement));
      expect(bridge.commands()).toEqual(['update_step_content', 'update_step_description', 'update_step_time']);
      expect(bridge.argsOf('update_step_time')).toEqual([
        {
          taskId: 't1',
          stepId: 's1',
          startTime: '2025-01-09T09:00',
          endTime: '2025-01-08T18:00',
        },
      ]);
      expect(headings()).toEqual(['修改任务']);
      expect(texts('.modal-step-content')).toEqual(['打印议程两份', '订会议室']);
    });

    it('Escape closes the task and step dialogs and the task menu, but not the step menu or a confirmation', async () => {
      await mount([saved]);
      await openEdit();
      await click(button('+ 添加步骤'));
      await pressEscape();
      expect(headings()).toEqual([]);

      await openEdit();
      await click(all('.modal-step-delete')[0]!);
      await pressEscape();
      expect(headings()).toEqual(['确认删除']);
      await click(button('取消'));

      await openEdit();
      await click(all('.modal-step-item .step-checkbox')[0]!);
      await pressEscape();
      expect(headings()).toEqual([]);
      expect(document.querySelector('.status-menu')).not.toBeNull();
    });

    it('a click on the backdrop closes the dialog and the step menu; a click inside closes the menu only', async () => {
      await mount([saved]);
      await openEdit();
      await click(all('.modal-step-item .step-checkbox')[0]!);
      await click(q('.modal h3'));
      expect(document.querySelector('.status-menu')).toBeNull();
      expect(headings()).toEqual(['修改任务']);
      await click(all('.modal-step-item .step-checkbox')[0]!);
      await click(q('.modal-overlay'));
      expect(document.querySelector('.status-menu')).toBeNull();
      expect(headings()).toEqual([]);
    });

    it('the title row shows an empty dot once the task is gone from the list', async () => {
      const view = await mount([saved]);
      await openEdit();
      const { CalendarView } = await import('../../web/src/panel/views/CalendarView');
      view.rerender(<CalendarView tasks={[]} onRefresh={onRefresh} />);
      const dot = q('.modal-title-row .task-status-dot');
      expect([dot.className, dot.getAttribute('title')]).toEqual(['task-status-dot none', null]);
    });
  });
});
