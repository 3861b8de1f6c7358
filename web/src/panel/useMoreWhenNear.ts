// Long lists put in a batch at a time: a marker after the last item put in asks for the next batch once
// it comes within reach of the visible part of its scrolling ancestor, so the items in view come first
// and a list of thousands never holds all its elements at once.
import { useEffect, useRef, type RefObject } from 'react';

// How far below the visible part the next batch is put in already.
const LOOKAHEAD = '800px';

// The nearest ancestor that scrolls, the page itself when none does.
function scrollingAncestor(element: Element): Element | null {
  for (let node = element.parentElement; node !== null; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return node;
  }
  return null;
}

// While `hasMore`, calls `more` each time the marker (the returned ref's element) is in reach; `shown`
// is what has been put in so far, so that each batch gets an observer of its own, which reports at once
// whether the marker is still in reach.
export function useMoreWhenNear(hasMore: boolean, shown: number, more: () => void): RefObject<HTMLDivElement> {
  const marker = useRef<HTMLDivElement>(null);
  const latestMore = useRef(more);
  latestMore.current = more;
  useEffect(() => {
    const element = marker.current;
    if (!hasMore || element === null) return;
    // Without observers (no such engine runs the pages) everything goes in.
    if (typeof IntersectionObserver === 'undefined') {
      latestMore.current();
      return;
    }
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) latestMore.current();
      },
      { root: scrollingAncestor(element), rootMargin: `0px 0px ${LOOKAHEAD} 0px` },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [hasMore, shown]);
  return marker;
}
