import type { ComponentType } from 'react';
import type { Idea, TabKey, Task } from '../shared/types';
import { CalendarView } from './views/CalendarView';
import { IdeasView } from './views/IdeasView';
import { TasksView } from './views/TasksView';

export interface ViewSources {
  tasks: Task[];
  ideas: Idea[];
  onRefresh: () => Promise<void>;
}

export interface PanelTab {
  key: TabKey;
  label: string;
  icon: string;
  // Each view takes its own props; getProps picks them from what the panel holds.
  component: ComponentType<never>;
  getProps: (sources: ViewSources) => object;
}

export const PANEL_TABS: readonly PanelTab[] = [
  {
    key: 'tasks',
    label: '待办',
    icon: '📋',
    component: TasksView,
    getProps: ({ tasks, onRefresh }) => ({ tasks, onRefresh }),
  },
  {
    key: 'calendar',
    label: '日程',
    icon: '📅',
    component: CalendarView,
    getProps: ({ tasks, onRefresh }) => ({ tasks, onRefresh }),
  },
  {
    key: 'ideas',
    label: '想法',
    icon: '💡',
    component: IdeasView,
    getProps: ({ ideas, onRefresh }) => ({ ideas, onRefresh }),
  },
];

export function isPanelTab(value: unknown): value is TabKey {
  return PANEL_TABS.some((tab) => tab.key === value);
}
