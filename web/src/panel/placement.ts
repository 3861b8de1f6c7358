// Where a menu or popover stands so that all of it is seen: as its style places it beside its anchor
// (the button or the click that opened it), else on the anchor's other side, else moved inside.

export interface Span {
  start: number;
  end: number;
}

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

// The start of `box` on one axis. A box that lies after its anchor is mirrored to lie as far before it,
// and the reverse; one that overlaps its anchor on this axis (a menu aligned to its button's edge) has no
// other side. A box that fits on neither side is moved to the nearest place inside, its start first when
// it is longer than the bounds.
export function placeSpan(box: Span, anchor: Span, bounds: Span): number {
  const length = box.end - box.start;
  const fits = (start: number) => start >= bounds.start && start + length <= bounds.end;
  if (fits(box.start)) return box.start;
  let mirrored: number | null = null;
  if (box.start >= anchor.end) mirrored = anchor.start - (box.start - anchor.end) - length;
  else if (box.end <= anchor.start) mirrored = anchor.end + (anchor.start - box.end);
  if (mirrored !== null && fits(mirrored)) return mirrored;
  return Math.max(bounds.start, Math.min(box.start, bounds.end - length));
}

export function placeBox(box: Box, anchor: Box, bounds: Box): { left: number; top: number } {
  const across = (b: Box) => ({ start: b.left, end: b.right });
  const down = (b: Box) => ({ start: b.top, end: b.bottom });
  return {
    left: placeSpan(across(box), across(anchor), across(bounds)),
    top: placeSpan(down(box), down(anchor), down(bounds)),
  };
}

export function intersect(a: Box, b: Box): Box {
  return {
    left: Math.max(a.left, b.left),
    top: Math.max(a.top, b.top),
    right: Math.min(a.right, b.right),
    bottom: Math.min(a.bottom, b.bottom),
  };
}
