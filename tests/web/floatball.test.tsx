import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FloatBall } from '../../web/src/floatball/FloatBall';
import { clampBall, menuPosition, startPosition } from '../../web/src/floatball/placement';
import { startPagesFreshInEachTest } from './pageStart';
import { advance, installHostBridge, quietConsole, rejectWith, type BridgeRecorder } from './hostBridge';

const SCREEN = { width: 1536, height: 864 };

describe('placement', () => {
  it('puts the ball at the right edge, half-way down', () => {
    expect(startPosition(SCREEN)).toEqual({ x: 1486, y: 407 });
    expect(startPosition({ width: 1000.5, height: 801 })).toEqual({ x: 950.5, y: 376 });
  });

  it('keeps a dragged ball on the screen', () => {
    expect(clampBall({ x: -30, y: 2000 }, SCREEN)).toEqual({ x: 0, y: 814 });
    expect(clampBall({ x: 5000, y: -1 }, SCREEN)).toEqual({ x: 1486, y: 0 });
  });

  it.each([
    ['ball on the left: menu to its right, below', { x: 100, y: 100 }, { x: 158, y: 158 }],
    ['ball past 0.66 of the width: menu to its left', { x: 1486, y: 100 }, { x: 1338, y: 158 }],
    ['ball near the bottom: menu above it', { x: 100, y: 727 }, { x: 158, y: 639 }],
    ['just room below', { x: 100, y: 726 }, { x: 158, y: 784 }],
    ['menu would leave the right edge', { x: 1000, y: 100 }, { x: 1058, y: 158 }],
  ])('%s', (_name, ball, expected) => {
    expect(menuPosition(ball, SCREEN)).toEqual(expected);
  });

  it('pulls a menu back from the right edge of a narrow screen', () => {
    expect(menuPosition({ x: 250, y: 0 }, { width: 400, height: 300 })).toEqual({ x: 252, y: 58 });
  });
});

describe('floating-ball page', () => {
  let bridge: BridgeRecorder;
  let console_: ReturnType<typeof quietConsole>;

  beforeEach(() => {
    vi.useFakeTimers();
    console_ = quietConsole();
    bridge = installHostBridge({
      get_screen_size: () => [1536, 864],
      get_floatball_position: () => [1486.5, 407.49],
      is_contextmenu_visible: () => true,
    });
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  const mount = async () => {
    const view = render(<FloatBall />);
    await act(() => advance(0));
    bridge.calls.length = 0;
    return view.container.querySelector('.floatball')!;
  };
  const press = (ball: Element, button: number, x = 1500, y = 420) =>
    fireEvent.mouseDown(ball, { button, screenX: x, screenY: y });
  const moveTo = (x: number, y: number) => fireEvent.mouseMove(window, { screenX: x, screenY: y });
  const release = () => fireEvent.mouseUp(window);

  it('moves its window to the start place', async () => {
    render(<FloatBall />);
    await act(() => advance(0));
    expect(bridge.calls).toEqual([
      { command: 'get_screen_size', args: {} },
      { command: 'move_window', args: { label: 'floatball', x: 1486, y: 407 } },
    ]);
  });

  it('falls back to the page screen when get_screen_size fails', async () => {
    bridge.handle('get_screen_size', rejectWith('no monitor'));
    vi.spyOn(window.screen, 'width', 'get').mockReturnValue(1280);
    vi.spyOn(window.screen, 'height', 'get').mockReturnValue(720);
    render(<FloatBall />);
    await act(() => advance(0));
    expect(bridge.argsOf('move_window')).toEqual([{ label: 'floatball', x: 1230, y: 335 }]);
    expect(console_.error).toHaveBeenCalledWith('Failed to get screen size:', 'no monitor');
  });

  it.each([
    ['a left press moved 10 px on each axis is a click', 0, 10, 10, true],
    ['a middle press acts like a left one', 1, 0, 0, true],
    ['11 px on one axis make it a drag', 0, 11, 0, false],
    ['a middle-button drag opens nothing', 1, 0, -11, false],
  ])('%s', async (_name, button, dx, dy, opensPanel) => {
    const ball = await mount();
    press(ball, button);
    moveTo(1500 + dx, 420 + dy);
    release();
    await act(() => advance(0));
    if (opensPanel) {
      expect(bridge.calls).toEqual([
        { command: 'perform_backup_check', args: {} },
        { command: 'get_floatball_position', args: {} },
        { command: 'show_panel', args: { floatballX: 1487, floatballY: 407, tab: 'tasks', weeks: 3 } },
      ]);
    } else {
      expect(bridge.commands()).toEqual(['move_window']);
    }
  });

  it('drags the ball with the pointer, clamped to the screen', async () => {
    const ball = await mount();
    press(ball, 0, 1500, 420);
    moveTo(1400, 420);
    moveTo(1400, 5000);
    release();
    await act(() => advance(0));
    expect(bridge.argsOf('move_window')).toEqual([
      { label: 'floatball', x: 1386, y: 407 },
      { label: 'floatball', x: 1386, y: 814 },
    ]);
    expect(bridge.commands()).not.toContain('show_panel');
  });

  it('drags from where the native side put the ball after a change of the screen, within the new screen', async () => {
    const ball = await mount();
    // The screen shrank to 1280 x 720 and the ball went from (1486, 407) to the new right edge.
    act(() => window.updateFloatballPlace!(1230, 407, 1280, 720));
    press(ball, 0, 1255, 432);
    moveTo(1155, 832);
    release();
    await act(() => advance(0));
    expect(bridge.argsOf('move_window')).toEqual([{ label: 'floatball', x: 1130, y: 670 }]);
  });

  it('opens the panel at the stored ball position when the backup check fails', async () => {
    bridge.handle('perform_backup_check', rejectWith('写入备份文件失败: disk'));
    const ball = await mount();
    press(ball, 0);
    release();
    await act(() => advance(0));
    expect(bridge.commands()).toEqual(['perform_backup_check', 'show_panel']);
    expect(bridge.argsOf('show_panel')).toEqual([{ floatballX: 1486, floatballY: 407, tab: 'tasks', weeks: 3 }]);
    expect(console_.error).toHaveBeenCalledWith('Failed to get floatball position:', '写入备份文件失败: disk');
  });

  it('a right press opens the menu beside the ball at once, never drags, and hides the menu after 3 s', async () => {
    const ball = await mount();
    press(ball, 2);
    await act(() => advance(0));
    moveTo(1300, 300);
    release();
    expect(bridge.calls).toEqual([
      { command: 'hide_contextmenu', args: {} },
      { command: 'show_contextmenu', args: { x: 1338, y: 465 } },
    ]);
    await act(() => advance(2990));
    expect(bridge.commands()).toHaveLength(2);
    await act(() => advance(10));
    expect(bridge.commands().slice(2)).toEqual(['is_contextmenu_visible', 'hide_contextmenu']);
  });

  it('a second right press starts the 3 s over: the first opening hides nothing', async () => {
    const ball = await mount();
    press(ball, 2);
    await act(() => advance(2800));
    release();
    press(ball, 2);
    await act(() => advance(2990));
    expect(bridge.commands()).toEqual(['hide_contextmenu', 'show_contextmenu', 'hide_contextmenu', 'show_contextmenu']);
    await act(() => advance(10));
    expect(bridge.commands().slice(4)).toEqual(['is_contextmenu_visible', 'hide_contextmenu']);
  });

  it('Escape hides the menu and its auto-hide', async () => {
    const ball = await mount();
    press(ball, 2);
    await act(() => advance(0));
    fireEvent.keyDown(document, { key: 'Escape' });
    await act(() => advance(3000));
    expect(bridge.commands()).toEqual(['hide_contextmenu', 'show_contextmenu', 'hide_contextmenu']);
  });

  it('leaves the menu alone when it is already hidden at the 3 s mark', async () => {
    bridge.handle('is_contextmenu_visible', () => false);
    const ball = await mount();
    press(ball, 2);
    await act(() => advance(3000));
    expect(bridge.commands()).toEqual(['hide_contextmenu', 'show_contextmenu', 'is_contextmenu_visible']);
  });
});

describe('floating-ball page start', () => {
  startPagesFreshInEachTest();

  it('loads the settings first, and a click then opens the stored tab with the stored weeks', async () => {
    const bridge = installHostBridge({
      load_app_settings: () => ({ active_tab: 'ideas', calendar_weeks: 2 }),
      'plugin:notification|is_permission_granted': () => true,
      get_screen_size: () => [1536, 864],
      get_floatball_position: () => [1486, 407],
    });
    await import('../../web/src/floatball/main');
    await act(() => advance(0));
    expect(bridge.commands()).toEqual([
      'load_app_settings',
      'plugin:notification|is_permission_granted',
      'get_screen_size',
      'move_window',
    ]);

    const ball = document.querySelector('.floatball')!;
    fireEvent.mouseDown(ball, { button: 0, screenX: 10, screenY: 10 });
    fireEvent.mouseUp(window);
    await act(() => advance(0));
    expect(bridge.argsOf('show_panel')).toEqual([{ floatballX: 1486, floatballY: 407, tab: 'ideas', weeks: 2 }]);
  });
});
