import type { Task } from '../../shared/types';

export interface TasksViewProps {
  tasks: Task[];
  onRefresh: () => Promise<void>;
}

// Stands in until the task list arrives in its own change.
export function TasksView({ tasks }: TasksViewProps) {
  return <div className="view-placeholder tasks-view">待办 ({tasks.length})</div>;
}
