import { useEffect, useRef } from 'react';
import { invoke } from '../shared/bridge';
import { onEscape } from '../shared/dialog';
import { useSettings } from '../shared/settings';
import { currentScreen, placeBallAtStart, showBallMenu, showPanelFromBall } from './ballWindows';
import { clampBall, exceedsDragThreshold, type Point, type Size } from './placement';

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
        showPanelFromBall(settings, ball).catch((error) => console.error('Failed to show panel:', error));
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
