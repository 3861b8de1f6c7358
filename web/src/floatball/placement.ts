// Where the ball and its menu go, in logical screen pixels.
import { roundCoordinate } from '../shared/coordinates';

export const BALL_SIZE = 50;
export const DRAG_THRESHOLD = 10;
export const MENU_WIDTH = 140;
export const MENU_HEIGHT = 80;
export const MENU_GAP = 8;
export const RIGHT_SIDE_SHARE = 0.66;
export const MENU_AUTO_HIDE_MS = 3000;

export interface Size {
  width: number;
  height: number;
}
export interface Point {
  x: number;
  y: number;
}

// At the right edge, half-way down.
export function startPosition(screen: Size): Point {
  return { x: screen.width - BALL_SIZE, y: roundCoordinate((screen.height - BALL_SIZE) * 0.5) };
}

export function clampBall(target: Point, screen: Size): Point {
  const clamp = (v: number, max: number) => Math.min(Math.max(v, 0), max);
  return { x: clamp(target.x, screen.width - BALL_SIZE), y: clamp(target.y, screen.height - BALL_SIZE) };
}

export function exceedsDragThreshold(dx: number, dy: number): boolean {
  return Math.abs(dx) > DRAG_THRESHOLD || Math.abs(dy) > DRAG_THRESHOLD;
}

// Beside the ball, on the side with room; above it when it is near the bottom.
export function menuPosition(ball: Point, screen: Size): Point {
  let x = ball.x > screen.width * RIGHT_SIDE_SHARE ? ball.x - MENU_WIDTH - MENU_GAP : ball.x + BALL_SIZE + MENU_GAP;
  let y = ball.y + BALL_SIZE + MENU_GAP;
  if (x + MENU_WIDTH > screen.width) x = screen.width - MENU_WIDTH - MENU_GAP;
  if (y + MENU_HEIGHT > screen.height) y = ball.y - MENU_HEIGHT - MENU_GAP;
  return { x, y };
}
