import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ContextMenu } from '../../web/src/contextmenu/ContextMenu';
import type { CommandName } from '../../web/src/shared/bridge';
import { installHostBridge, quietConsole, rejectWith, type BridgeRecorder } from './hostBridge';

describe('context-menu page', () => {
  let bridge: BridgeRecorder;
  let console_: ReturnType<typeof quietConsole>;

  beforeEach(() => {
    console_ = quietConsole();
    // The stored tab and weeks are never read here: the menu sends the defaults.
    bridge = installHostBridge({
      load_app_settings: () => ({ active_tab: 'calendar', calendar_weeks: 4 }),
      get_floatball_position: () => [1486.5, 406.5],
    });
  });
  afterEach(cleanup);

  const click = async (label: string) => {
    render(<ContextMenu />);
    await act(async () => {
      fireEvent.click(screen.getByText(label));
    });
  };

  it('opens the panel with the default tab and weeks, then hides itself', async () => {
    await click('打开岚札');
    expect(bridge.calls).toEqual([
      { command: 'perform_backup_check', args: {} },
      { command: 'get_floatball_position', args: {} },
      { command: 'show_panel', args: { floatballX: 1487, floatballY: 407, tab: 'tasks', weeks: 3 } },
      { command: 'hide_contextmenu', args: {} },
    ]);
  });

  it.each<[CommandName, string[]]>([
    ['perform_backup_check', ['perform_backup_check']],
    ['get_floatball_position', ['perform_backup_check', 'get_floatball_position']],
  ])('a failing %s keeps the panel closed and the menu up', async (command, sent) => {
    bridge.handle(command, rejectWith('boom'));
    await click('打开岚札');
    expect(bridge.commands()).toEqual(sent);
    expect(console_.error).toHaveBeenCalledWith('Show panel error:', 'boom');
  });

  it('a failing show_panel leaves out the hide', async () => {
    bridge.handle('show_panel', rejectWith('no panel'));
    await click('打开岚札');
    expect(bridge.commands()).toEqual(['perform_backup_check', 'get_floatball_position', 'show_panel']);
  });

  it.each([
    ['Escape hides the menu', 'Escape', false, ['hide_contextmenu']],
    ['in an input method composition it does not', 'Escape', true, []],
    ['other keys do not', 'Enter', false, []],
  ])('%s', async (_name, key, isComposing, sent) => {
    render(<ContextMenu />);
    await act(async () => {
      fireEvent.keyDown(document, { key, isComposing });
    });
    expect(bridge.commands()).toEqual(sent);
  });

  it('the exit item asks the program to end and logs a refusal', async () => {
    bridge.handle('exit_app', rejectWith('refused'));
    await click('退出');
    expect(bridge.commands()).toEqual(['exit_app']);
    expect(console_.error).toHaveBeenCalledWith('Exit app error:', 'refused');
  });
});
