import { useEffect, useRef } from 'react';
import { invoke } from '../shared/bridge';
import { clampWeekCount } from '../shared/calendarWeeks';
import { roundCoordinate } from '../shared/coordinates';
import { onEscape } from '../shared/dialog';
import { useSettings } from '../shared/settings';
import {
  MENU_AUTO_HIDE_MS,
  clampBall,
  exceedsDragThreshold,
  menuPosition,
  startPosition,
  type Point,
  type Size,
} from './placement';

// The size the native side answered at start; a missing or zero number falls back to the webview's own.
function currentScreen(answered: Size | undefined): Size {
  return {
    width: answered?.width || window.screen.width,
    height: answered?.height || window.screen.height,
  };
}

async function placeBallAtStart(ball: { current: Point }, screenSize: { current?: Size }): Promise<void> {
  try {
    const [width, height] = await invoke<[number, number]>('get_screen_size');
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
async function showBallMenu(ball: Point, screen: Size, autoHide: Timer): Promise<void> {
  clearTimeout(autoHide.current);
  await invoke('hide_contextmenu');
  await invoke('show_contextmenu', menuPosition(ball, screen));
  clearTimeout(autoHide.current);
  autoHide.current = setTimeout(() => {
    invoke<boolean>('is_contextmenu_visible')
      .then((visible) => (visible ? invoke('hide_contextmenu') : undefined))
      .catch(() => undefined);
  }, MENU_AUTO_HIDE_MS);
}

declare global {
  interface Window {
    updateFloatballPlace?: (x: number, y: number, width: number, height: number) => void;
  }
}

interface PressState {
  pressed: boolean;
  rightPress: boolean;
  dragging: boolean;
  pressPoint: Point;
  grabOffset: Point;
}

export function FloatBall() {
  const settings = useSettings();
  const ballRef = useRef<HTMLDivElement>(null);
  const ball = useRef<Point>({ x: 0, y: 0 });
  const screenSize = useRef<Size | undefined>(undefined);
  const menuAutoHide = useRef<ReturnType<typeof setTimeout>>();
  const press = useRef<PressState>({
    pressed: false,
    rightPress: false,
    dragging: false,
    pressPoint: { x: 0, y: 0 },
    grabOffset: { x: 0, y: 0 },
  });

  useEffect(() => {
    placeBallAtStart(ball, screenSize).catch((error) => console.error('Failed to place floatball:', error));
    // The native side moves the ball back onto a screen that changed, and tells the page where it and the
    // screen now are.
    window.updateFloatballPlace = (x, y, width, height) => {
      ball.current = { x, y };
      screenSize.current = { width, height };
    };
    return () => {
      delete window.updateFloatballPlace;
    };
  }, []);

  // Escape closes the menu, as a press elsewhere does not.
  useEffect(
    () =>
      onEscape(() => {
        clearTimeout(menuAutoHide.current);
        invoke('hide_contextmenu').catch((error) => console.error('Failed to hide context menu:', error));
      }),
    [],
  );

  useEffect(() => {
    const element = ballRef.current;
    if (!element) return;

    const showPanelFromBall = async () => {
      const tab = await settings.getActiveTab();
      const weeks = clampWeekCount(await settings.getCalendarWeeks());
      try {
        await invoke('perform_backup_check');
        const [x, y] = await invoke<[number, number]>('get_floatball_position');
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
    };

    const onPress = (event: MouseEvent) => {
      event.preventDefault();
      event.stopPropagation();
      const state = press.current;
      state.pressed = true;
      state.rightPress = event.button === 2;
      state.pressPoint = { x: event.screenX, y: event.screenY };
      state.dragging = false;
      state.grabOffset = { x: event.screenX - ball.current.x, y: event.screenY - ball.current.y };
      if (state.rightPress) {
        showBallMenu(ball.current, currentScreen(screenSize.current), menuAutoHide).catch((error) =>
          console.error('Failed to show context menu:', error),
        );
        state.pressed = false;
      }
    };

    const onMove = (event: MouseEvent) => {
      const state = press.current;
      if (!state.pressed) return;
      const dx = event.screenX - state.pressPoint.x;
      const dy = event.screenY - state.pressPoint.y;
      if (!state.dragging && exceedsDragThreshold(dx, dy)) state.dragging = true;
      if (!state.dragging) return;
      const target = { x: event.screenX - state.grabOffset.x, y: event.screenY - state.grabOffset.y };
      ball.current = clampBall(target, currentScreen(screenSize.current));
      invoke('move_window', { label: 'floatball', ...ball.current }).catch((error) => console.error(error));
    };

    const onRelease = () => {
      const state = press.current;
      if (!state.pressed) return;
      state.pressed = false;
      if (!state.dragging && !state.rightPress) {
        showPanelFromBall().catch((error) => console.error('Failed to show panel:', error));
      }
      state.dragging = false;
      state.rightPress = false;
    };

    const onContextMenu = (event: Event) => event.preventDefault();

    element.addEventListener('mousedown', onPress);
    element.addEventListener('contextmenu', onContextMenu);
    window.addEventListener('mousemove', onMove);
    window.addEventListener('mouseup', onRelease);
    return () => {
      element.removeEventListener('mousedown', onPress);
      element.removeEventListener('contextmenu', onContextMenu);
      window.removeEventListener('mousemove', onMove);
      window.removeEventListener('mouseup', onRelease);
    };
  }, [settings]);

  return (
    <div className="floatball" ref={ballRef}>
      <div className="floatball-inner">
        <div className="floatball-shine" />
        <svg className="floatball-icon" viewBox="0 0 24 24" width="24" height="24">
          <path fill="white" d="M13 2L4 14h7l-2 8 11-12h-7l2-8z" />
        </svg>
      </div>
    </div>
  );
}
