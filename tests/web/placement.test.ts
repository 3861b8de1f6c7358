import { describe, expect, it } from 'vitest';
import { placeBox, placeSpan } from '../../web/src/panel/placement';

describe('a menu kept inside its bounds', () => {
  const bounds = { start: 0, end: 650 };
  it.each([
    // A menu 100 long, 24 after a click at 500: fits.
    { what: 'fits where its style puts it', box: [524, 624], anchor: [500, 500], start: 524 },
    { what: 'touching the far edge still fits', box: [550, 650], anchor: [526, 526], start: 550 },
    // The case: a status menu whose top fell below a 650 px window turns above the click, as far
    // above it as it was below.
    { what: 'turns before a point it passed the end after', box: [620, 720], anchor: [596, 596], start: 472 },
    { what: 'a menu at a point turns to end there', box: [600, 700], anchor: [600, 600], start: 500 },
    // A dropdown 4 below its button (560 to 584) opens 4 above it.
    { what: 'turns above the button it hangs from', box: [588, 688], anchor: [560, 584], start: 456 },
    { what: 'a menu above its button turns below it', box: [-60, 40], anchor: [48, 72], start: 80 },
    // Right-aligned to its button, so it has no other side: it moves.
    { what: 'overlapping its anchor, it moves inside', box: [600, 720], anchor: [680, 700], start: 530 },
    { what: 'fitting on neither side, it moves as little as it must', box: [400, 800], anchor: [380, 380], start: 250 },
    { what: 'longer than the bounds, its start shows', box: [100, 800], anchor: [90, 90], start: 0 },
  ])('$what', ({ box, anchor, start }) => {
    const span = ([s, e]: number[]) => ({ start: s!, end: e! });
    expect(placeSpan(span(box), span(anchor), bounds)).toBe(start);
  });

  it('places both axes at once, inside bounds that do not start at 0', () => {
    // A 280 x 200 popover 10 right of and below the pointer near the bottom right of a grid.
    const pointer = { left: 850, right: 850, top: 420, bottom: 420 };
    const box = { left: 860, top: 430, right: 1140, bottom: 630 };
    const grid = { left: 40, top: 90, right: 900, bottom: 500 };
    expect(placeBox(box, pointer, grid)).toEqual({ left: 560, top: 210 });
    expect(placeBox({ left: 100, top: 100, right: 380, bottom: 300 }, pointer, grid)).toEqual({ left: 100, top: 100 });
  });
});
