import { useLayoutEffect, useRef, type HTMLAttributes, type RefObject } from 'react';
import { intersect, placeBox, type Box } from './placement';

export interface KeptInsideProps extends HTMLAttributes<HTMLDivElement> {
  // The point it was opened at; without one, the element it hangs from (its parent).
  anchor?: { x: number; y: number };
  // An area to stay in that is narrower than what is seen of the page.
  within?: RefObject<HTMLElement | null>;
}

const viewport = (): Box => ({
  left: 0,
  top: 0,
  right: document.documentElement.clientWidth,
  bottom: document.documentElement.clientHeight,
});

// What is seen of the page around `element`: the viewport, cut by every scrolling or clipping box
// that clips it. Only the boxes that contain it clip it: an absolute element escapes the static boxes
// between it and its positioned ancestor, a fixed one escapes all.
function visibleArea(element: HTMLElement): Box {
  let area = viewport();
  let position = getComputedStyle(element).position;
  for (let node = element.parentElement; node !== null && position !== 'fixed'; node = node.parentElement) {
    const style = getComputedStyle(node);
    if (position === 'absolute' && style.position === 'static') continue;
    if (style.overflowX !== 'visible' || style.overflowY !== 'visible') {
      area = intersect(area, node.getBoundingClientRect());
    }
    position = style.position;
  }
  return area;
}

// A menu or popover that its style places beside its anchor, shifted where needed so that all of it
// stays in sight: flipped to the anchor's other side, or moved inside.
export function KeptInside({ anchor, within, ...rest }: KeptInsideProps) {
  const box = useRef<HTMLDivElement>(null);

  // Before it is painted, after every render: a popover follows the pointer.
  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    element.style.transform = '';
    const placed = element.getBoundingClientRect();
    const from = anchor
      ? { left: anchor.x, right: anchor.x, top: anchor.y, bottom: anchor.y }
      : element.parentElement?.getBoundingClientRect();
    if (!from) return;
    const area = within?.current ? intersect(viewport(), within.current.getBoundingClientRect()) : visibleArea(element);
    const { left, top } = placeBox(placed, from, area);
    if (left !== placed.left || top !== placed.top) {
      element.style.transform = `translate(${left - placed.left}px, ${top - placed.top}px)`;
    }
  });

  return <div ref={box} {...rest} />;
}
