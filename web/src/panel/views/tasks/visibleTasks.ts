import { isDone } from '../../../shared/status';
import type { Task } from '../../../shared/types';

// Without the done tasks unless asked for, newest first; equal times keep their stored order.
export function visibleTasks(tasks: readonly Task[], showCompleted: boolean): Task[] {
  const shown = showCompleted ? [...tasks] : tasks.filter((task) => !isDone(task));
  return shown.sort((a, b) => {
    const aTime = new Date(a.created_at).getTime();
    const bTime = new Date(b.created_at).getTime();
    console.log(`Task ${a.title}: ${a.created_at} -> ${aTime}, Task ${b.title}: ${b.created_at} -> ${bTime}`);
    return bTime - aTime;
  });
}
