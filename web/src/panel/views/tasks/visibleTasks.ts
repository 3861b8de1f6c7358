import { createConsoleLines, type ConsoleLines } from '../../../shared/consoleLines';
import { isDone } from '../../../shared/status';
import type { Task } from '../../../shared/types';

// Without the done tasks unless asked for, newest first; equal times keep their stored order. Each
// comparison has its console line; the lines go out many to a console call, and each task's time is
// read once.
export function visibleTasks(
  tasks: readonly Task[],
  showCompleted: boolean,
  lines: ConsoleLines = createConsoleLines(),
): Task[] {
  const shown = showCompleted ? [...tasks] : tasks.filter((task) => !isDone(task));
  const times = new Map<Task, number>();
  const timeOf = (task: Task) => {
    let time = times.get(task);
    if (time === undefined) {
      time = new Date(task.created_at).getTime();
      times.set(task, time);
    }
    return time;
  };
  shown.sort((a, b) => {
    const aTime = timeOf(a);
    const bTime = timeOf(b);
    lines.line(`Task ${a.title}: ${a.created_at} -> ${aTime}, Task ${b.title}: ${b.created_at} -> ${bTime}`);
    return bTime - aTime;
  });
  lines.flush();
  return shown;
}
