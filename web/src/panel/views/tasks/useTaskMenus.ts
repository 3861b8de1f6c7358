import { useEffect, useState } from 'react';
import type { StepMenuAt, TaskMenuAt } from '../../dialogs/StatusMenu';

// Clicks here leave the menus open; any other click in the page closes them all.
const KEEPS_MENUS_OPEN = '.task-menu-wrap, .floating-more-wrap, .task-status-menu';

// The tasks view's menus: a card's menu, the task and step status menus and the ⋮ menu, at most one of
// each open.
export function useTaskMenus() {
  const [cardMenu, setCardMenu] = useState<string | null>(null);
  const [taskMenu, setTaskMenu] = useState<TaskMenuAt | null>(null);
  const [stepMenu, setStepMenu] = useState<StepMenuAt | null>(null);
  const [moreOpen, setMoreOpen] = useState(false);

  useEffect(() => {
    // By the path the click took: the view may have redrawn before this listener runs and taken the
    // clicked item, such as 修改状态 of a card menu, out of the page.
    const onClick = (event: globalThis.MouseEvent) => {
      if (event.composedPath().some((node) => node instanceof Element && node.matches(KEEPS_MENUS_OPEN))) return;
      setCardMenu(null);
      setTaskMenu(null);
      setStepMenu(null);
      setMoreOpen(false);
    };
    document.addEventListener('click', onClick);
    return () => document.removeEventListener('click', onClick);
  }, []);

  return { cardMenu, setCardMenu, taskMenu, setTaskMenu, stepMenu, setStepMenu, moreOpen, setMoreOpen };
}
