// Where the task popover stands beside the pointer, and its time line.

// The height assumed before the popover has been measured for this hover.
export const UNMEASURED_HEIGHT = 150;

export interface Bounds {
  right: number;
  bottom: number;
}

// 10 px right of and below the pointer; above it when it would pass the grid's bottom, left of it
// when the pointer is within 200 px of the grid's right edge. Both tests take the pointer itself.
export function popoverPosition(x: number, y: number, height: number, grid: Bounds): { left: number; top: number } {
  const h = height > 0 ? height : UNMEASURED_HEIGHT;
  return {
    left: x + 200 > grid.right ? x - 200 : x + 10,
    top: y + h > grid.bottom ? y - h : y + 10,
  };
}

const shortTime = (time: string) => time.replace('T', ' ').slice(0, 16);

export const popoverTimeText = (start: string, end: string) => `${shortTime(start)} ~ ${shortTime(end)}`;
