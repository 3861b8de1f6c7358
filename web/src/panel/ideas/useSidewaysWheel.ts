import { useEffect, type RefObject } from 'react';

const LINE_PX = 16;

// An up-and-down wheel over a row that scrolls only sideways scrolls it sideways. A sideways wheel or a
// touchpad's sideways swipe is left to the row itself.
export function useSidewaysWheel(row: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const element = row.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      if (Math.abs(event.deltaY) <= Math.abs(event.deltaX)) return;
      if (element.scrollWidth <= element.clientWidth) return;
      const unit =
        event.deltaMode === WheelEvent.DOM_DELTA_LINE
          ? LINE_PX
          : event.deltaMode === WheelEvent.DOM_DELTA_PAGE
            ? element.clientWidth
            : 1;
      element.scrollLeft += event.deltaY * unit;
      event.preventDefault();
    };
    // Not passive: the page must not scroll as well.
    element.addEventListener('wheel', onWheel, { passive: false });
    return () => element.removeEventListener('wheel', onWheel);
  }, [row]);
}
