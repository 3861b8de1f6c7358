import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { DOUBLE_CLICK_MS } from '../../web/src/panel/views/tasks/useCollapsedCards';
import type { AppSettings, Task } from '../../web/src/shared/types';
import { makeStep, makeTask } from './fixtures';
import { deferred, installHostBridge, quietConsole, rejectWith, shownText, type BridgeRecorder } from './hostBridge';
import { observedListEnd } from './observers';

// 10:17 on Tuesday 10 March 2026 in Shanghai (UTC+8).
const NOW = new Date('2026-03-10T10:17:00+08:00');
const zone = process.env.TZ;

const storedSettings = (patch: Partial<AppSettings> = {}): Partial<AppSettings> => ({
  show_completed: false,
  collapsed_tasks: [],
  expand_all_tasks: true,
  task_title_strikethrough: true,
  step_strikethrough: true,
  ...patch,
});

describe('tasks view', () => {
  let bridge: BridgeRecorder;
  let alert: ReturnType<typeof vi.fn>;

  beforeAll(async () => {
    process.env.TZ = 'Asia/Shanghai';
    await import('../../web/src/panel/views/TasksView');
  }, 30000);
  afterAll(() => {
    process.env.TZ = zone;
  });
  beforeEach(() => {
    vi.useFakeTimers({ now: NOW });
    vi.resetModules();
    quietConsole();
    alert = vi.fn();
    window.alert = alert;
    bridge = installHostBridge({ load_app_settings: () => storedSettings() });
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  // The view over a freshly loaded settings cache; its refreshes are recorded among the commands.
  const mount = async (tasks: Task[], settings: Partial<AppSettings> = {}) => {
    bridge.handle('load_app_settings', () => storedSettings(settings));
    const cache = await import('../../web/src/shared/settings');
    const { TasksView } = await import('../../web/src/panel/views/TasksView');
    await cache.loadSettings();
    bridge.calls.length = 0;
    const onRefresh = vi.fn(async () => void bridge.calls.push({ command: '(refresh)', args: {} }));
    const view = render(<TasksView tasks={tasks} onRefresh={onRefresh} />);
    await act(async () => undefined);
    return {
      cache,
      rerender: (next: Task[]) => view.rerender(<TasksView tasks={next} onRefresh={onRefresh} />),
    };
  };
  const settle = () => act(async () => undefined);
  const click = async (element: Element, init?: MouseEventInit) => {
    await act(async () => void fireEvent.click(element, init));
  };
  // As the browser counts them: the second click carries the count 2.
  const doubleClick = async (element: Element) => {
    await act(async () => {
      fireEvent.click(element, { detail: 1 });
      fireEvent.click(element, { detail: 2 });
      fireEvent.doubleClick(element, { detail: 2 });
    });
  };
  // A click on a card's title, and the wait after it that tells it from the first of a double click.
  const clickTitle = async (title: string, wait = DOUBLE_CLICK_MS) => {
    await click(card(title).querySelector('.task-title-group')!, { detail: 1 });
    await act(async () => void vi.advanceTimersByTime(wait));
  };
  const type = (element: Element, value: string) =>
    act(async () => void fireEvent.change(element, { target: { value } }));
  const key = (element: Element, name: string) => act(async () => void fireEvent.keyDown(element, { key: name }));
  const titles = () => [...document.querySelectorAll('.task-title-text')].map((t) => t.textContent);
  const card = (title: string) => screen.getByText(title, { selector: '.task-title-text' }).closest('.task-card')!;
  const button = (text: string) => screen.getByText(text, { selector: 'button' }) as HTMLButtonElement;
  const field = (placeholder: string) => screen.getByPlaceholderText(placeholder) as HTMLInputElement;
  const dialog = (heading: string) => screen.getByText(heading, { selector: 'h3' }).closest('.modal') as HTMLElement;
  const inDialog = (heading: string, text: string) =>
    [...dialog(heading).querySelectorAll('button')].find((b) => b.textContent === text)!;
  const times = (heading: string) =>
    [...dialog(heading).querySelectorAll('input[type="datetime-local"]')] as HTMLInputElement[];
  const option = (label: string) => screen.getByText(label, { selector: '.status-option span' }).parentElement!;

  describe('the list', () => {
    const created = (at: string) => ({ created_at: at, updated_at: at });
    const tasks = [
      makeTask({ id: 'old', title: 'old', ...created('2026-03-01T08:00:00Z') }),
      makeTask({ id: 'done', title: 'done', status: 'Completed', ...created('2026-03-09T08:00:00Z') }),
      makeTask({ id: 'twin-a', title: 'twin a', ...created('2026-03-05T08:00:00.250Z') }),
      makeTask({ id: 'skip', title: 'skip', status: 'Skipped', ...created('2026-03-02T08:00:00Z') }),
      makeTask({ id: 'twin-b', title: 'twin b', ...created('2026-03-05T16:00:00.250+08:00') }),
    ];

    it.each([
      ['hides done tasks', false, ['twin a', 'twin b', 'old']],
      ['shows done tasks when asked', true, ['done', 'twin a', 'twin b', 'skip', 'old']],
    ])('newest first, equal milliseconds in stored order; %s', async (_case, show_completed, shown) => {
      await mount(tasks, { show_completed });
      expect(titles()).toEqual(shown);
    });

    it('shows the empty state when every task is done and hidden', async () => {
      await mount([tasks[1]!, tasks[3]!]);
      expect(document.querySelector('.empty-state')?.textContent).toBe('📋暂无任务点击上方 + 创建新任务');
    });

    it('shows texts as stored, progress over done steps, and short times', async () => {
      const task = makeTask({
        id: 't',
        title: 'A & B <x>',
        description: '第一行\n**第二行**',
        start_time: '2025-06-01T09:30',
        end_time: '',
        steps: [
          makeStep({ id: 's1', status: 'Completed', start_time: '', end_time: '2026-03-11T18:00' }),
          makeStep({ id: 's2', status: 'Skipped', description: '说明' }),
        ],
      });
      await mount([task]);
      const header = card('A & B <x>').querySelector('.task-header')!;
      expect(header.querySelector('.task-mini-progress-text')?.textContent).toBe('2/2');
      expect(header.querySelector('.task-mini-progress')?.getAttribute('title')).toBe('2/2 已完成');
      expect(header.querySelector('.task-desc-inline')?.textContent).toBe('第一行\n**第二行**');
      expect(header.querySelector('.task-time')?.textContent).toBe('06/01 09:30~');
      expect([...card('A & B <x>').querySelectorAll('.step-time')].map((t) => t.textContent)).toEqual([
        '03/10 09:00 ~ 03/11 18:00',
        '01/01 09:00 ~ 01/01 18:00',
      ]);
      expect(card('A & B <x>').querySelector('.step-description')?.textContent).toBe('说明');
    });

    it('a task without steps has neither progress nor divider but keeps the add-step field', async () => {
      await mount([makeTask({ id: 't', title: 'bare' })]);
      expect(card('bare').querySelector('.task-mini-progress')).toBeNull();
      expect(card('bare').querySelector('.task-divider')).toBeNull();
      expect(card('bare').querySelector('.add-step input')).not.toBeNull();
    });

    it.each([
      [
        'on',
        true,
        true,
        ['task-title-text strikethrough'],
        ['step completed show-strikethrough', 'step skipped show-strikethrough', 'step inprogress'],
      ],
      ['off', false, false, ['task-title-text'], ['step completed', 'step skipped', 'step inprogress']],
    ])('strikethrough settings %s', async (_case, task_title_strikethrough, step_strikethrough, title, steps) => {
      const task = makeTask({
        id: 't',
        title: 'done task',
        status: 'Completed',
        steps: [
          makeStep({ id: 'a', status: 'Completed' }),
          makeStep({ id: 'b', status: 'Skipped' }),
          makeStep({ id: 'c', status: 'InProgress' }),
        ],
      });
      await mount([task], { show_completed: true, task_title_strikethrough, step_strikethrough });
      expect([...document.querySelectorAll('.task-title-text')].map((t) => t.className)).toEqual(title);
      expect([...document.querySelectorAll('.step')].map((s) => s.className)).toEqual(steps);
    });
  });

  describe('a long list', () => {
    const { reachEnd, watching } = observedListEnd();
    const many = (count: number) =>
      Array.from({ length: count }, (_, i) =>
        makeTask({
          id: `t${i}`,
          title: `task ${i}`,
          created_at: new Date(Date.UTC(2026, 0, 1, 0, count - i)).toISOString(),
        }),
      );

    it('puts its cards in a batch at a time as its end comes into reach, in order', async () => {
      const { CARD_BATCH } = await import('../../web/src/panel/views/TasksView');
      const count = CARD_BATCH * 2 + 5;
      await mount(many(count));
      expect(titles()).toEqual(many(CARD_BATCH).map((t) => t.title));
      await reachEnd();
      expect(titles()).toHaveLength(CARD_BATCH * 2);
      await reachEnd();
      expect(titles()).toEqual(many(count).map((t) => t.title));
      expect(document.querySelector('.tasks-more')).toBeNull();
      expect(watching()).toBe(0);
    });

    it('writes a console line for every comparison of the sort, many to one console call', async () => {
      const { log } = quietConsole();
      await mount(many(300));
      const lines = log.mock.calls.flatMap((call) => shownText(call).split('\n')).filter((l) => l.startsWith('Task '));
      expect(lines.length).toBeGreaterThanOrEqual(299);
      expect(lines[0]).toMatch(/^Task task \d+: \S+Z -> \d+, Task task \d+: \S+Z -> \d+$/);
      expect(log.mock.calls.length).toBeLessThan(lines.length / 20);
    });
  });

  describe('collapsing', () => {
    const tasks = [
      makeTask({ id: 'a', title: 'A', steps: [makeStep({ id: 'a1' })] }),
      makeTask({ id: 'b', title: 'B', steps: [makeStep({ id: 'b1' })] }),
    ];
    const expanded = () => titles().filter((title) => card(title!).querySelector('.steps'));

    it.each([
      ['expand all ignores the stored list', true, ['A', 'B']],
      ['otherwise the stored list is collapsed', false, ['B']],
    ])('%s', async (_case, expand_all_tasks, shown) => {
      await mount(tasks, { expand_all_tasks, collapsed_tasks: ['a'] });
      expect(expanded()).toEqual(shown);
    });

    const saved = () => bridge.argsOf('save_app_settings').map((a) => (a.settings as AppSettings).collapsed_tasks);

    it('a click toggles the card and the stored list independently, once the double-click time has passed', async () => {
      await mount(tasks, { expand_all_tasks: true, collapsed_tasks: ['a'] });
      await clickTitle('A', DOUBLE_CLICK_MS - 1);
      expect(expanded()).toEqual(['A', 'B']);
      await act(async () => void vi.advanceTimersByTime(1));
      // Shown collapsed now, while the stored list loses the id it held.
      expect(expanded()).toEqual(['B']);
      expect(saved()).toEqual([[]]);
    });

    it('clicks on two cards within the double-click time toggle both', async () => {
      await mount(tasks);
      await click(card('A').querySelector('.task-title-group')!, { detail: 1 });
      await clickTitle('B');
      expect(expanded()).toEqual([]);
      expect(saved()).toEqual([['a'], ['a', 'b']]);
    });

    it('a double click opens the edit dialog of its card and toggles nothing', async () => {
      await mount(tasks);
      await doubleClick(card('B').querySelector('.task-title-group')!);
      expect(field('输入任务名称...').value).toBe('B');
      await act(async () => void vi.advanceTimersByTime(DOUBLE_CLICK_MS * 2));
      expect(expanded()).toEqual(['A', 'B']);
      expect(saved()).toEqual([]);
    });

    it('a remount starts again from the settings and drops open dialogs', async () => {
      const view = await mount(tasks, { expand_all_tasks: false });
      await clickTitle('A');
      await click(button('+'));
      expect(dialog('新建任务')).toBeTruthy();
      cleanup();
      await view.cache.updateSettings({ expand_all_tasks: true });
      const { TasksView } = await import('../../web/src/panel/views/TasksView');
      render(<TasksView tasks={tasks} onRefresh={async () => undefined} />);
      await settle();
      expect(expanded()).toEqual(['A', 'B']);
      expect(screen.queryByText('新建任务')).toBeNull();
    });
  });

  describe('menus', () => {
    const tasks = [
      makeTask({ id: 'a', title: 'A', steps: [makeStep({ id: 'a1', content: '第一步' })] }),
      makeTask({ id: 'b', title: 'B' }),
    ];
    const menuButton = (title: string) => card(title).querySelector('.task-menu-btn')!;
    const openMenus = () =>
      ['.task-menu-dropdown', '.task-status-menu', '.status-menu:not(.task-status-menu)', '.floating-dropdown'].filter(
        (selector) => document.querySelector(selector),
      );

    it('the task status menu stands 100 px left of and 24 px below the click and sends the status', async () => {
      await mount(tasks);
      await click(menuButton('A'));
      await click(screen.getByText('⚙ 修改状态'), { clientX: 300, clientY: 120 });
      const menu = document.querySelector('.task-status-menu') as HTMLElement;
      expect([menu.style.left, menu.style.top]).toEqual(['200px', '144px']);
      expect([...menu.querySelectorAll('.status-option')].map((o) => o.textContent)).toEqual([
        '▶进行中',
        '✓已完成',
        '✕跳过',
        '○待处理',
      ]);
      expect(openMenus()).toEqual(['.task-status-menu']);
      // The task's own status again still goes out.
      await click(option('待处理'));
      expect(bridge.calls).toEqual([
        { command: 'update_task_status', args: { taskId: 'a', status: 'Pending' } },
        { command: '(refresh)', args: {} },
      ]);
      expect(openMenus()).toEqual([]);
    });

    it('the step status menu stands at the click; a failure alerts', async () => {
      await mount(tasks);
      await click(card('A').querySelector('.step-checkbox')!, { clientX: 40, clientY: 90 });
      const menu = document.querySelector('.status-menu') as HTMLElement;
      expect([menu.style.left, menu.style.top]).toEqual(['40px', '90px']);
      await click(option('已完成'));
      bridge.handle('update_step_status', rejectWith('Step not found'));
      await click(card('A').querySelector('.step-checkbox')!);
      await click(option('跳过'));
      expect(bridge.calls).toEqual([
        { command: 'update_step_status', args: { taskId: 'a', stepId: 'a1', status: 'Completed' } },
        { command: '(refresh)', args: {} },
        { command: 'update_step_status', args: { taskId: 'a', stepId: 'a1', status: 'Skipped' } },
        { command: '(refresh)', args: {} },
      ]);
      expect(alert).toHaveBeenCalledWith('更新步骤状态失败，请重试');
    });

    it.each([
      ['refused', 'Step not found', '更新步骤状态失败，请重试'],
      // The program keeps the change it could not write: the list it answers next shows it.
      [
        'not saved',
        'Operation not permitted (os error 1)',
        '保存失败：更改未能写入文件，请重试（Operation not permitted (os error 1)）',
      ],
    ])('a %s step status change is told so, and the lists are fetched again', async (_name, error, told) => {
      await mount(tasks);
      bridge.handle('update_step_status', rejectWith(error));
      await click(card('A').querySelector('.step-checkbox')!);
      await click(option('已完成'));
      expect(bridge.commands()).toEqual(['update_step_status', '(refresh)']);
      expect(alert.mock.calls).toEqual([[told]]);
    });

    it('one card menu at a time; a click on empty space closes every menu, not one inside a menu', async () => {
      await mount(tasks);
      await click(menuButton('A'));
      await click(menuButton('B'));
      expect(card('A').querySelector('.task-menu-dropdown')).toBeNull();
      expect(card('B').querySelector('.task-menu-dropdown')).not.toBeNull();
      await click(document.querySelector('.floating-more-btn')!);
      await click(card('A').querySelector('.step-checkbox')!);
      expect(openMenus()).toHaveLength(3);
      await click(card('B').querySelector('.task-menu-dropdown')!);
      expect(openMenus()).toHaveLength(3);
      await click(document.querySelector('.tasks-view')!);
      expect(openMenus()).toEqual([]);
      await click(menuButton('B'));
      await click(menuButton('B'));
      expect(openMenus()).toEqual([]);
    });

    it('delete items act at once, without asking', async () => {
      await mount(tasks);
      await click(card('A').querySelector('.step-delete')!);
      await click(menuButton('B'));
      await click(screen.getByText('✕ 删除'));
      bridge.handle('delete_step', rejectWith('Step not found'));
      await click(card('A').querySelector('.step-delete')!);
      expect(bridge.calls).toEqual([
        { command: 'delete_step', args: { taskId: 'a', stepId: 'a1' } },
        { command: '(refresh)', args: {} },
        { command: 'delete_task', args: { taskId: 'b' } },
        { command: '(refresh)', args: {} },
        { command: 'delete_step', args: { taskId: 'a', stepId: 'a1' } },
        { command: '(refresh)', args: {} },
      ]);
      expect(alert).toHaveBeenCalledWith('删除步骤失败，请重试');
      expect(screen.queryByText('确认删除')).toBeNull();
    });
  });

  describe('export', () => {
    it.each([
      // 00:30 on 11 March in Shanghai is still 10 March in UTC; 08:30 is 11 March in both.
      ['just after local midnight', '2026-03-11T00:30:00+08:00', 'tasks_2026-03-10.md'],
      ['after UTC midnight', '2026-03-11T08:30:00+08:00', 'tasks_2026-03-11.md'],
    ])('%s proposes the UTC date and writes the chosen path', async (_case, now, name) => {
      vi.setSystemTime(new Date(now));
      bridge.handle('plugin:dialog|save', () => '/home/u/任务.md');
      await mount([]);
      await click(document.querySelector('.floating-more-btn')!);
      await click(screen.getByText('💾 导出'));
      await act(() => vi.dynamicImportSettled());
      await settle();
      expect(bridge.calls).toEqual([
        {
          command: 'plugin:dialog|save',
          args: { options: { filters: [{ name: 'Markdown', extensions: ['md'] }], defaultPath: name } },
        },
        { command: 'save_tasks_as_markdown', args: { path: '/home/u/任务.md' } },
      ]);
      expect(document.querySelector('.floating-dropdown')).toBeNull();
    });

    it('a cancelled dialog sends nothing more', async () => {
      await mount([]);
      await click(document.querySelector('.floating-more-btn')!);
      await click(screen.getByText('💾 导出'));
      await act(() => vi.dynamicImportSettled());
      await settle();
      expect(bridge.commands()).toEqual(['plugin:dialog|save']);
    });
  });

  describe('new-task dialog', () => {
    const open = async () => {
      await click(button('+'));
      return dialog('新建任务');
    };
    const addPending = async (content: string, description = '') => {
      await click(button('+ 添加步骤'));
      await type(field('输入步骤内容...'), content);
      if (description) await type(dialog('添加步骤').querySelector('textarea')!, description);
      await click(inDialog('添加步骤', '添加'));
    };

    it.each([
      ['08:30', '2026-03-10T09:00', '2026-03-10T18:00'],
      ['09:00', '2026-03-10T09:00', '2026-03-10T18:00'],
      ['10:17', '2026-03-10T10:17', '2026-03-10T18:00'],
      ['17:59', '2026-03-10T17:59', '2026-03-10T18:00'],
      ['18:00', '2026-03-10T18:00', '2026-03-10T23:59'],
      ['23:30', '2026-03-10T23:30', '2026-03-10T23:59'],
    ])('opened at %s proposes %s to %s', async (clock, start, end) => {
      await mount([]);
      vi.setSystemTime(new Date(`2026-03-10T${clock}:00+08:00`));
      await open();
      // The field shows the value, which it would not for a time outside 00:00 to 23:59.
      expect(times('新建任务').map((input) => input.value)).toEqual([start, end]);
    });

    it('creates the task, then its pending steps in list order, then refreshes and resets', async () => {
      await mount([]);
      await open();
      await type(field('输入任务名称...'), '  周会');
      await addPending('  订会议室 ', '三楼');
      await addPending('打印议程');
      await click(dialog('新建任务').querySelector('.step-checkbox')!, { clientX: 10, clientY: 10 });
      await click(option('已完成'));
      bridge.handle('create_task', () => makeTask({ id: 'new-task' }));
      bridge.handle('add_step', (args) => makeStep({ id: `s-${String(args.content)}` }));
      await click(button('创建'));
      expect(bridge.calls).toEqual([
        {
          command: 'create_task',
          args: { title: '  周会', startTime: '2026-03-10T10:17', endTime: '2026-03-10T18:00', description: null },
        },
        {
          command: 'add_step',
          args: {
            taskId: 'new-task',
            content: '订会议室',
            startTime: '2026-03-10T09:00',
            endTime: '2026-03-10T18:00',
            description: '三楼',
            status: 'Completed',
          },
        },
        {
          command: 'add_step',
          args: {
            taskId: 'new-task',
            content: '打印议程',
            startTime: '2026-03-10T09:00',
            endTime: '2026-03-10T18:00',
            description: null,
            status: 'Pending',
          },
        },
        { command: '(refresh)', args: {} },
      ]);
      expect(screen.queryByText('新建任务')).toBeNull();
      await open();
      expect(field('输入任务名称...').value).toBe('');
      expect(dialog('新建任务').querySelectorAll('.modal-step-item')).toHaveLength(0);
    });

    it('after a failed step a second press adds only the missing step to the task already created', async () => {
      await mount([]);
      await open();
      await type(field('输入任务名称...'), '周会');
      await addPending('一');
      await addPending('二');
      bridge.handle('create_task', () => makeTask({ id: 'stored' }));
      bridge.handle('add_step', (args) =>
        args.content === '二' ? Promise.reject('disk full') : makeStep({ id: 's1' }),
      );
      await click(button('创建'));
      expect(bridge.commands()).toEqual(['create_task', 'add_step', 'add_step', '(refresh)']);
      // The dialog stays open with both entries.
      expect([...dialog('新建任务').querySelectorAll('.modal-step-content')].map((c) => c.textContent)).toEqual([
        '一',
        '二',
      ]);

      bridge.calls.length = 0;
      bridge.handle('add_step', () => makeStep({ id: 's2' }));
      await click(button('创建'));
      expect(bridge.calls.map((c) => [c.command, c.args.taskId, c.args.content])).toEqual([
        ['add_step', 'stored', '二'],
        ['(refresh)', undefined, undefined],
      ]);
    });

    it('a double click on 创建 sends the commands once', async () => {
      await mount([]);
      await open();
      await type(field('输入任务名称...'), '周会');
      const answer = deferred<Task>();
      bridge.handle('create_task', () => answer.promise);
      await click(button('创建'));
      expect(button('创建').disabled).toBe(true);
      await click(button('创建'));
      await key(field('输入任务名称...'), 'Enter');
      await act(async () => answer.resolve(makeTask({ id: 'x' })));
      expect(bridge.commands()).toEqual(['create_task', '(refresh)']);
    });

    it.each([
      ['a start equal to the end', '2026-03-10T18:00', '2026-03-10T18:00', true],
      ['a start after the end', '2026-03-10T19:00', '2026-03-10T18:00', true],
      ['an empty end', '2026-03-10T09:00', '', true],
      ['an empty start', '', '2026-03-10T18:00', false],
      ['a start one minute before the end', '2026-03-10T17:59', '2026-03-10T18:00', false],
    ])('the time check: %s', async (_case, start, end, refused) => {
      await mount([]);
      await open();
      await type(field('输入任务名称...'), '周会');
      const [startField, endField] = times('新建任务');
      await type(startField!, start);
      await type(endField!, end);
      expect(screen.queryByText('开始时间不能晚于结束时间') !== null).toBe(refused);
      expect(startField!.classList.contains('time-refused')).toBe(refused);
      expect(endField!.classList.contains('time-refused')).toBe(refused);
      expect(button('创建').disabled).toBe(refused);
      bridge.handle('create_task', () => makeTask({ id: 'x' }));
      await key(field('输入任务名称...'), 'Enter');
      if (refused) await click(button('创建'));
      // An empty start goes as none, so the record's default applies.
      expect(bridge.argsOf('create_task')).toEqual(
        refused ? [] : [expect.objectContaining({ startTime: start || null })],
      );
    });

    it('a blank title creates nothing; the typed title survives closing', async () => {
      await mount([]);
      await open();
      await type(field('输入任务名称...'), '   ');
      expect(button('创建').disabled).toBe(true);
      await key(field('输入任务名称...'), 'Enter');
      await type(field('输入任务名称...'), '留着');
      await click(document.querySelector('.modal-overlay')!);
      await open();
      expect(field('输入任务名称...').value).toBe('留着');
      expect(bridge.commands()).toEqual([]);
    });

    it('a pending step is edited with a click and removed after the confirmation', async () => {
      await mount([]);
      await open();
      await addPending('草稿');
      await click(dialog('新建任务').querySelector('.modal-step-info')!);
      expect(field('输入步骤内容...').value).toBe('草稿');
      await type(field('输入步骤内容...'), '定稿 ');
      await click(inDialog('修改步骤', '保存'));
      expect(dialog('新建任务').querySelector('.modal-step-content')?.textContent).toBe('定稿 ');
      await click(dialog('新建任务').querySelector('.modal-step-delete')!);
      expect(screen.getByText('确定要删除此步骤吗？')).toBeTruthy();
      await click(inDialog('确认删除', '删除'));
      expect(dialog('新建任务').querySelectorAll('.modal-step-item')).toHaveLength(0);
      expect(bridge.commands()).toEqual([]);
    });

    it('Escape closes the new-task dialog and leaves the add-step dialog over it open', async () => {
      await mount([]);
      await open();
      await click(button('+ 添加步骤'));
      await act(async () => void fireEvent.keyDown(document.body, { key: 'Escape' }));
      expect(screen.queryByText('新建任务')).toBeNull();
      expect(dialog('添加步骤')).toBeTruthy();
    });
  });

  describe('edit-task dialog', () => {
    const task = makeTask({
      id: 't',
      title: '周会',
      description: '议程',
      start_time: '2026-03-12',
      end_time: '',
      steps: [makeStep({ id: 's1', content: '订会议室', start_time: '2026-03-12T08:00:00Z' })],
    });
    const openEdit = async () => {
      await doubleClick(card('周会').querySelector('.task-title-group')!);
      bridge.calls.length = 0;
      return dialog('修改任务');
    };
    const entries = () => [...dialog('修改任务').querySelectorAll('.modal-step-item')];

    it('saving without changes sends title, times and description in order, then refreshes', async () => {
      await mount([task]);
      await openEdit();
      expect(times('修改任务').map((input) => input.value)).toEqual(['2026-03-12T09:00', '2026-03-10T18:00']);
      await click(button('保存'));
      expect(bridge.calls).toEqual([
        { command: 'update_task_title', args: { taskId: 't', title: '周会' } },
        {
          command: 'update_task_time',
          args: { taskId: 't', startTime: '2026-03-12T09:00', endTime: '2026-03-10T18:00' },
        },
        { command: 'update_task_description', args: { taskId: 't', description: '议程' } },
        { command: '(refresh)', args: {} },
      ]);
      expect(screen.queryByText('修改任务')).toBeNull();
    });

    it('a failure stops the sequence and keeps the dialog; a double click saves once', async () => {
      await mount([task]);
      await openEdit();
      bridge.handle('update_task_time', rejectWith('Task not found'));
      await click(button('保存'));
      expect(bridge.commands()).toEqual(['update_task_title', 'update_task_time', '(refresh)']);
      expect(dialog('修改任务')).toBeTruthy();

      bridge.calls.length = 0;
      bridge.handle('update_task_time', () => null);
      const title = deferred<null>();
      bridge.handle('update_task_title', () => title.promise);
      await click(button('保存'));
      await click(button('保存'));
      await act(async () => title.resolve(null));
      expect(bridge.commands()).toEqual([
        'update_task_title',
        'update_task_time',
        'update_task_description',
        '(refresh)',
      ]);
    });

    it('deleting the task asks about the task and deletes it once confirmed', async () => {
      await mount([task]);
      await openEdit();
      await click(button('删除'));
      expect(screen.queryByText('修改任务')).toBeNull();
      expect(screen.getByText('确定要删除此任务吗？')).toBeTruthy();
      await click(inDialog('确认删除', '删除'));
      expect(bridge.calls).toEqual([
        { command: 'delete_task', args: { taskId: 't' } },
        { command: '(refresh)', args: {} },
      ]);
      expect(screen.queryByText('确认删除')).toBeNull();
    });

    it('a step added here is stored trimmed and joins the list; a failure alerts', async () => {
      await mount([task]);
      await openEdit();
      await click(button('+ 添加步骤'));
      await type(field('输入步骤内容...'), '  打印议程  ');
      bridge.handle('add_step', () => makeStep({ id: 's2', content: '打印议程' }));
      await key(field('输入步骤内容...'), 'Enter');
      expect(screen.queryByText('添加步骤')).toBeNull();
      expect(entries().map((e) => e.querySelector('.modal-step-content')?.textContent)).toEqual([
        '订会议室',
        '打印议程',
      ]);
      expect(bridge.argsOf('add_step')).toEqual([
        {
          taskId: 't',
          content: '打印议程',
          startTime: '2026-03-10T09:00',
          endTime: '2026-03-10T18:00',
          description: null,
          status: null,
        },
      ]);

      bridge.handle('add_step', rejectWith('Task not found'));
      await click(button('+ 添加步骤'));
      await type(field('输入步骤内容...'), '再来');
      await click(inDialog('添加步骤', '添加'));
      expect(alert).toHaveBeenCalledWith('添加步骤失败，请重试');
      expect(entries()).toHaveLength(2);
    });

    it('a step edited from here shows its new content in the list right after saving', async () => {
      await mount([task]);
      await openEdit();
      await doubleClick(entries()[0]!.querySelector('.modal-step-info')!);
      // A UTC time stamp shows its local minute.
      expect(times('修改步骤').map((input) => input.value)).toEqual(['2026-03-12T16:00', '2025-01-01T18:00']);
      await type(field('输入步骤内容...'), '订大会议室');
      await click(inDialog('修改步骤', '保存'));
      expect(bridge.calls).toEqual([
        { command: 'update_step_content', args: { taskId: 't', stepId: 's1', content: '订大会议室' } },
        { command: 'update_step_description', args: { taskId: 't', stepId: 's1', description: '' } },
        {
          command: 'update_step_time',
          args: { taskId: 't', stepId: 's1', startTime: '2026-03-12T16:00', endTime: '2025-01-01T18:00' },
        },
        { command: '(refresh)', args: {} },
      ]);
      expect(entries()[0]!.querySelector('.modal-step-content')?.textContent).toBe('订大会议室');
    });

    it('a double click on the step dialog’s 保存 saves once; Enter ending a composition saves nothing', async () => {
      await mount([task]);
      await openEdit();
      await doubleClick(entries()[0]!.querySelector('.modal-step-info')!);
      await act(async () => void fireEvent.keyDown(field('输入步骤内容...'), { key: 'Enter', isComposing: true }));
      expect(bridge.commands()).toEqual([]);
      const content = deferred<null>();
      bridge.handle('update_step_content', () => content.promise);
      await click(inDialog('修改步骤', '保存'));
      expect(inDialog('修改步骤', '保存').disabled).toBe(true);
      await click(inDialog('修改步骤', '保存'));
      await key(field('输入步骤内容...'), 'Enter');
      await act(async () => content.resolve(null));
      expect(bridge.commands()).toEqual([
        'update_step_content',
        'update_step_description',
        'update_step_time',
        '(refresh)',
      ]);
    });

    it('a status chosen here shows at once and goes back when the command fails', async () => {
      await mount([task]);
      await openEdit();
      const mark = () => entries()[0]!.querySelector('.step-checkbox')!;
      bridge.handle('update_step_status', rejectWith('Step not found'));
      const done = deferred<void>();
      alert.mockImplementation(() => done.resolve());
      await click(mark());
      await click(option('进行中'));
      await act(() => done.promise);
      expect(mark().className).toBe('step-checkbox pending');
      bridge.handle('update_step_status', () => null);
      await click(mark());
      await click(option('进行中'));
      expect(mark().className).toBe('step-checkbox inprogress');
    });

    it('a step deleted here leaves the list only after the confirmation and the command', async () => {
      await mount([task]);
      await openEdit();
      await click(entries()[0]!.querySelector('.modal-step-delete')!);
      expect(screen.getByText('确定要删除此步骤吗？')).toBeTruthy();
      await click(inDialog('确认删除', '删除'));
      expect(bridge.calls).toEqual([
        { command: 'delete_step', args: { taskId: 't', stepId: 's1' } },
        { command: '(refresh)', args: {} },
      ]);
      expect(entries()).toHaveLength(0);
    });
  });

  describe('the card step field', () => {
    const task = makeTask({ id: 't', title: '周会' });
    const cardField = () => card('周会').querySelector('.add-step input') as HTMLInputElement;

    it('adds the step with its content as typed, then empties the field', async () => {
      await mount([task]);
      await act(async () => void fireEvent.focus(cardField()));
      await type(field('输入步骤内容...'), ' 带电脑 ');
      await type(dialog('添加步骤').querySelector('textarea')!, '充好电');
      await key(dialog('添加步骤').querySelector('textarea')!, 'Enter');
      expect(bridge.calls).toEqual([
        {
          command: 'add_step',
          args: {
            taskId: 't',
            content: ' 带电脑 ',
            startTime: '2026-03-10T09:00',
            endTime: '2026-03-10T18:00',
            description: '充好电',
            status: null,
          },
        },
        { command: '(refresh)', args: {} },
      ]);
      expect(cardField().value).toBe('');
    });

    it('取消 keeps the typed content in the field and the next focus reopens it', async () => {
      await mount([task]);
      await act(async () => void fireEvent.focus(cardField()));
      await type(field('输入步骤内容...'), '带电脑');
      await click(button('取消'));
      expect(cardField().value).toBe('带电脑');
      await act(async () => void fireEvent.focus(cardField()));
      expect(field('输入步骤内容...').value).toBe('带电脑');
      await act(async () => void fireEvent.keyDown(document.body, { key: 'Escape' }));
      expect(screen.queryByText('添加步骤')).toBeNull();
      expect(bridge.commands()).toEqual([]);
    });
  });

  it('a refreshed list redraws the cards and keeps open dialogs', async () => {
    const view = await mount([makeTask({ id: 'a', title: 'A' })]);
    await click(button('+'));
    view.rerender([makeTask({ id: 'a', title: 'A2' })]);
    expect(titles()).toEqual(['A2']);
    expect(dialog('新建任务')).toBeTruthy();
  });
});
