// The keyboard of every dialog: the focus moves into a dialog when it opens and back where it was when it
// closes, Tab stays inside the topmost one, and Escape closes it as its ✕ or 取消 does, where its view has
// no key of its own for it.
import { useLayoutEffect, useRef, useState, type RefObject } from 'react';

// Calls `handler` for Escape pressed in the page, outside an input method's composition; answers the
// function that stops it.
export function onEscape(handler: (event: KeyboardEvent) => void): () => void {
  const listener = (event: KeyboardEvent) => {
    if (event.key === 'Escape' && !event.isComposing) handler(event);
  };
  document.addEventListener('keydown', listener);
  return () => document.removeEventListener('keydown', listener);
}

interface OpenDialog {
  box: HTMLElement;
  escape: () => (() => void) | undefined;
}

// The dialogs open in this page, the latest (the topmost) last: the keys are its alone.
const openDialogs: OpenDialog[] = [];
// The latest key pressed while a dialog was open; still in dispatch while its phase is not NONE.
let lastKey: KeyboardEvent | undefined;
const noteKey = (event: KeyboardEvent) => (lastKey = event);

const FOCUSABLE = 'a[href], button, input, select, textarea, [tabindex]';

function focusables(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (element) =>
      element.tabIndex >= 0 &&
      !(element as HTMLButtonElement).disabled &&
      (typeof element.checkVisibility !== 'function' || element.checkVisibility()),
  );
}

// Tab from the last control goes to the first, Shift+Tab from the first to the last; the rest is the
// page's own order.
function keepTabInside(event: KeyboardEvent, box: HTMLElement) {
  const inside = focusables(box);
  const first = inside[0];
  const last = inside[inside.length - 1];
  const at = document.activeElement;
  let next: HTMLElement | undefined;
  if (!first || !last) next = box;
  else if (!box.contains(at)) next = event.shiftKey ? last : first;
  else if (event.shiftKey && (at === first || at === box)) next = last;
  else if (!event.shiftKey && at === last) next = first;
  if (!next) return;
  event.preventDefault();
  next.focus();
}

function onKey(event: KeyboardEvent) {
  const top = openDialogs[openDialogs.length - 1];
  // A control that took the key for itself (the editor's Tab indents) keeps it.
  if (!top || event.defaultPrevented) return;
  if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
    keepTabInside(event, top.box);
    return;
  }
  const close = top.escape();
  if (close && event.key === 'Escape' && !event.isComposing) {
    event.preventDefault();
    close();
  }
}

export interface DialogKeys {
  // What Escape does: the dialog's ✕ or 取消. Without it Escape is left to the view.
  onEscape?: () => void;
  // False where focusing the control that opened the dialog would open it again.
  returnFocus?: boolean;
}

export interface DialogBoxProps<T extends HTMLElement> {
  ref: RefObject<T>;
  tabIndex: -1;
  'data-dialog': '';
}

// Props for the dialog's box, the element that holds its controls (not the backdrop).
export function useDialog<T extends HTMLElement = HTMLDivElement>({
  onEscape: escape,
  returnFocus = true,
}: DialogKeys = {}): DialogBoxProps<T> {
  const ref = useRef<T>(null);
  // Read while the opening renders, before a field of the dialog takes the focus.
  const [opener] = useState(() => document.activeElement);
  const latestEscape = useRef(escape);
  latestEscape.current = escape;

  useLayoutEffect(() => {
    const box = ref.current;
    if (!box) return;
    const entry: OpenDialog = { box, escape: () => latestEscape.current };
    openDialogs.push(entry);
    if (openDialogs.length === 1) {
      window.addEventListener('keydown', noteKey, true);
      document.addEventListener('keydown', onKey);
    }
    if (!box.contains(document.activeElement)) box.focus({ preventScroll: true });
    return () => {
      openDialogs.splice(openDialogs.indexOf(entry), 1);
      if (openDialogs.length === 0) {
        window.removeEventListener('keydown', noteKey, true);
        document.removeEventListener('keydown', onKey);
      }
      // Still in the page here. A focus another dialog holds stays there.
      const now = document.activeElement;
      const lost = now === null || now === document.body || box.contains(now);
      if (!returnFocus || !lost || !(opener instanceof HTMLElement) || !opener.isConnected) return;
      // The key that closed the dialog (Enter confirms) is done: its press would go on to the opener
      // and click it, opening the dialog again.
      if (lastKey && lastKey.eventPhase !== Event.NONE) lastKey.preventDefault();
      opener.focus({ preventScroll: true });
    };
  }, [opener, returnFocus]);

  return { ref, tabIndex: -1, 'data-dialog': '' };
}
