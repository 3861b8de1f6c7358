// What the ball asks of the native windows: its own place, its menu and the panel.
import { invoke } from '../shared/bridge';
import { clampWeekCount } from '../shared/calendarWeeks';
import { roundCoordinate } from '../shared/coordinates';
import type { SettingsAccessor } from '../shared/settings';
import { MENU_AUTO_HIDE_MS, menuPosition, startPosition, type Point, type Size } from './placement';

// The size the native side answered at start; a missing or zero number falls back to the webview's own.
export function currentScreen(answered: Size | undefined): Size {
  return {
    width: answered?.width || window.screen.width,
    height: answered?.height || window.screen.height,
  };
}

export async function placeBallAtStart(ball: { current: Point }, screenSize: { current?: Size }): Promise<void> {
  try {
    const [width, height] = await invoke('get_screen_size');
    screenSize.current = { width, height };
  } catch (error) {
    console.error('Failed to get screen size:', error);
  }
  const position = startPosition(currentScreen(screenSize.current));
  ball.current = position;
  await invoke('move_window', { label: 'floatball', ...position });
}

type Timer = { current?: ReturnType<typeof setTimeout> };

// Each opening cancels the auto-hide of the one before, which would hide this menu before its time.
export async function showBallMenu(ball: Point, screen: Size, autoHide: Timer): Promise<void> {
  clearTimeout(autoHide.current);
  await invoke('hide_contextmenu');
  await invoke('show_contextmenu', menuPosition(ball, screen));
  clearTimeout(autoHide.current);
  autoHide.current = setTimeout(() => {
    invoke('is_contextmenu_visible')
      .then((visible) => (visible ? invoke('hide_contextmenu') : undefined))
      .catch(() => undefined);
  }, MENU_AUTO_HIDE_MS);
}

// With the tab and week count of the page's cache; where the window's place cannot be had, at the place
// the page last put the ball.
export async function showPanelFromBall(settings: SettingsAccessor, ball: { current: Point }): Promise<void> {
  const tab = await settings.getActiveTab();
  const weeks = clampWeekCount(await settings.getCalendarWeeks());
  try {
    await invoke('perform_backup_check');
    const [x, y] = await invoke('get_floatball_position');
    await invoke('show_panel', { floatballX: roundCoordinate(x), floatballY: roundCoordinate(y), tab, weeks });
  } catch (error) {
    console.error('Failed to get floatball position:', error);
    await invoke('show_panel', {
      floatballX: roundCoordinate(ball.current.x),
      floatballY: roundCoordinate(ball.current.y),
      tab,
      weeks,
    });
  }
}
