import { useEffect, useRef, useState } from 'react';
import { useSettings, useSettingsOnceAtMount } from '../../../shared/settings';

// A click on a card's title collapses or expands the card only once a second click could no longer make
// it a double click (GTK's default double-click time, by which WebKitGTK counts clicks): a double click
// edits the card, and must find it, and the cards below it, where its first click found them.
export const DOUBLE_CLICK_MS = 400;

export interface CollapsedCards {
  collapsed: ReadonlySet<string>;
  // With the click's count: the second click of a double click is no click of its own.
  clickTitle: (taskId: string, clicks: number) => void;
  // The toggles a double click's first click started on the task's card.
  cancelToggles: (taskId: string) => void;
}

// The collapsed cards, from the settings at mount; each toggle is stored.
export function useCollapsedCards(): CollapsedCards {
  const settings = useSettings();
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  // The toggles that wait for the double-click time, with the task each is for.
  const pendingToggles = useRef(new Map<ReturnType<typeof setTimeout>, string>());

  useSettingsOnceAtMount((stored) =>
    setCollapsed(new Set(stored.expand_all_tasks ? [] : (stored.collapsed_tasks ?? []))),
  );

  const toggleCollapsed = (taskId: string) => {
    setCollapsed((current) => {
      const next = new Set(current);
      if (!next.delete(taskId)) next.add(taskId);
      return next;
    });
    void settings.toggleCollapsedTask(taskId);
  };

  const clickTitle = (taskId: string, clicks: number) => {
    if (clicks > 1) return;
    const pending = pendingToggles.current;
    const timer = setTimeout(() => {
      pending.delete(timer);
      toggleCollapsed(taskId);
    }, DOUBLE_CLICK_MS);
    pending.set(timer, taskId);
  };

  const cancelToggles = (taskId: string) => {
    const pending = pendingToggles.current;
    pending.forEach((pendingTask, timer) => {
      if (pendingTask !== taskId) return;
      clearTimeout(timer);
      pending.delete(timer);
    });
  };

  useEffect(() => {
    const pending = pendingToggles.current;
    return () => {
      pending.forEach((_, timer) => clearTimeout(timer));
      pending.clear();
    };
  }, []);

  return { collapsed, clickTitle, cancelToggles };
}
