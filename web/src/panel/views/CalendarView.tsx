import type { Task } from '../../shared/types';

export interface CalendarViewProps {
  tasks: Task[];
  onRefresh: () => Promise<void>;
}

// Stands in until the calendar arrives in its own change.
export function CalendarView({ tasks }: CalendarViewProps) {
  return <div className="view-placeholder calendar-view">日程 ({tasks.length})</div>;
}
