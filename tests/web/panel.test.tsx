import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AppSettings } from '../../web/src/shared/types';
import { makeTask, minutesFromNow } from './fixtures';
import { advance, installHostBridge, quietConsole, rejectWith, type BridgeRecorder } from './hostBridge';

const nativeSettings = (patch: Partial<AppSettings> = {}): Partial<AppSettings> => ({
  active_tab: 'tasks',
  calendar_weeks: 3,
  notification_enabled: true,
  reminder_before_task: [5],
  reminder_before_step: [5],
  ...patch,
});

describe('panel shell', () => {
  let bridge: BridgeRecorder;
  let console_: ReturnType<typeof quietConsole>;

  // The first import transforms the whole page; each test then only runs its modules afresh.
  beforeAll(() => import('../../web/src/panel/PanelApp'), 30000);

  beforeEach(() => {
    vi.useFakeTimers();
    vi.resetModules();
    console_ = quietConsole();
    bridge = installHostBridge({
      load_app_settings: () => nativeSettings(),
      get_floatball_position: () => [1486, 407.5],
      get_tasks: () => [makeTask({ id: 't1' }), makeTask({ id: 't2' })],
      get_ideas: () => [],
    });
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  // Starts the page as its entry does: settings first, then the panel, each module fresh.
  const startPanel = async () => {
    const { loadSettings } = await import('../../web/src/shared/settings');
    const { PanelApp } = await import('../../web/src/panel/PanelApp');
    await loadSettings();
    render(<PanelApp />);
    await act(() => advance(0));
  };
  const activeTabText = () => document.querySelector('.tab-btn.active')?.textContent;
  const saves = () => bridge.argsOf('save_app_settings').map((a) => (a.settings as AppSettings).active_tab);

  it('at start stores the tab, sizes the panel for it and loads both lists', async () => {
    await startPanel();
    expect(bridge.calls).toEqual([
      { command: 'load_app_settings', args: {} },
      { command: 'save_app_settings', args: { settings: expect.objectContaining({ active_tab: 'tasks' }) } },
      { command: 'get_floatball_position', args: {} },
      { command: 'get_tasks', args: {} },
      { command: 'get_ideas', args: {} },
      { command: 'panel_refresh', args: { tab: 'tasks', weeks: 3, floatballX: 1486, floatballY: 408 } },
    ]);
    expect([...document.querySelectorAll('.task-title-text')].map((t) => t.textContent)).toEqual([
      'task t1',
      'task t2',
    ]);
    expect([...document.querySelectorAll('.tab-btn')].map((b) => b.textContent)).toEqual([
      '📋待办',
      '📅日程',
      '💡想法',
    ]);
  });

  it('a stored calendar tab is refreshed after the first tasks refresh, with the stored weeks', async () => {
    bridge.handle('load_app_settings', () => nativeSettings({ active_tab: 'calendar', calendar_weeks: 4 }));
    await startPanel();
    // The calendar view sends its own pair as it mounts: first for its initial 3 weeks, then the stored 4.
    expect(bridge.argsOf('panel_refresh').map((a) => [a.tab, a.weeks])).toEqual([
      ['tasks', 4],
      ['calendar', 3],
      ['calendar', 4],
      ['calendar', 4],
    ]);
    expect(activeTabText()).toBe('📅日程');
    expect(saves()).toEqual(['tasks', 'calendar']);
  });

  it.each([
    [0, 1],
    [-5, 1],
    [9, 4],
  ])('a stored week count of %i sizes the panel for %i weeks', async (stored, weeks) => {
    bridge.handle('load_app_settings', () => nativeSettings({ active_tab: 'calendar', calendar_weeks: stored }));
    await startPanel();
    expect(new Set(bridge.argsOf('panel_refresh').map((a) => a.weeks))).toEqual(new Set([3, weeks]));
    expect(bridge.argsOf('panel_refresh').at(-1)).toMatchObject({ tab: 'calendar', weeks });
    expect(document.querySelectorAll('.cal-week-row')).toHaveLength(weeks);
  });

  it('a stored tab that names no tab opens the tasks', async () => {
    bridge.handle('load_app_settings', () => nativeSettings({ active_tab: 'archive' }));
    await startPanel();
    expect(activeTabText()).toBe('📋待办');
    expect(document.querySelectorAll('.tasks-view .task-card')).toHaveLength(2);
    expect(bridge.argsOf('panel_refresh').map((a) => a.tab)).toEqual(['tasks']);
    expect(saves()).toEqual(['tasks']);
  });

  it('after a failed settings load the panel saves nothing over the stored settings', async () => {
    bridge.handle('load_app_settings', rejectWith('unreadable'));
    await startPanel();
    expect(bridge.commands()).not.toContain('save_app_settings');
    expect(bridge.commands()).toContain('panel_refresh');
  });

  it('a tab change stores the tab and refreshes the panel; the active tab’s button sends nothing', async () => {
    await startPanel();
    bridge.calls.length = 0;
    await act(async () => {
      fireEvent.click(screen.getByText('💡想法', { exact: false }));
      await advance(0);
    });
    expect(bridge.commands()).toEqual(['save_app_settings', 'get_floatball_position', 'panel_refresh']);
    expect(document.querySelector('.panel-content > .ideas-view')).not.toBeNull();

    bridge.calls.length = 0;
    await act(async () => {
      fireEvent.click(screen.getByText('💡想法', { exact: false }));
      await advance(0);
    });
    expect(bridge.calls).toEqual([]);
  });

  it('keeps both lists when either fetch fails', async () => {
    bridge.handle('get_tasks', rejectWith('bad file'));
    bridge.handle('get_ideas', () => [{ id: 'i1' }]);
    await startPanel();
    fireEvent.click(screen.getByText('💡想法', { exact: false }));
    expect(screen.getByText('还没有想法，记录一个吧！')).toBeTruthy();
    expect(console_.error).toHaveBeenCalledWith('Failed to load data:', 'bad file');
  });

  it('the hide button hides the panel and logs a refusal', async () => {
    bridge.handle('hide_panel', rejectWith('cannot write position'));
    await startPanel();
    await act(async () => {
      fireEvent.click(document.querySelector('.hide-btn')!);
    });
    expect(bridge.commands()).toContain('hide_panel');
    expect(console_.error).toHaveBeenCalledWith('Failed to hide panel:', 'cannot write position');
  });

  it('the settings button opens the dialog, and a click on its backdrop closes it', async () => {
    await startPanel();
    fireEvent.click(document.querySelector('.settings-btn')!);
    fireEvent.click(document.querySelector('.settings-modal')!);
    expect(document.querySelector('.settings-modal-overlay')).not.toBeNull();
    fireEvent.click(document.querySelector('.settings-modal-overlay')!);
    expect(document.querySelector('.settings-modal-overlay')).toBeNull();
  });

  it('runs the reminder scheduler over the fetched tasks', async () => {
    const start = minutesFromNow(4);
    bridge.handle('get_tasks', () => [makeTask({ id: 't1', title: '开会', start_time: start })]);
    bridge.handle('get_screen_size', () => [1920, 1080]);
    await startPanel();
    await act(() => advance(60000));
    expect(bridge.argsOf('show_notification')).toEqual([{ x: 1580, y: 820, title: '任务提醒', body: '开会' }]);
  });
});
