// The weekly report's range, selection, counts and Markdown text. Dates are local YYYY-MM-DD texts.
import { statusMarks, todayString } from '../../../shared/status';
import type { Task } from '../../../shared/types';

export interface DateRange {
  start: string;
  end: string;
}

export function addDays(date: string, days: number): string {
  const [year = 0, month = 1, day = 1] = date.split('-').map(Number);
  return todayString(new Date(year, month - 1, day + days));
}

// On a Sunday the week is the one that ends that day.
export function mondayOf(now: Date): string {
  const weekday = now.getDay();
  return addDays(todayString(now), weekday === 0 ? -6 : 1 - weekday);
}

export function weekRange(now: Date, weekOffset: number): DateRange {
  const start = addDays(mondayOf(now), 7 * weekOffset);
  return { start, end: addDays(start, 6) };
}

// By the date of the start time alone, compared as texts; a start after the end selects nothing.
export function tasksInRange(tasks: readonly Task[], range: DateRange): Task[] {
  return tasks.filter((task) => {
    const date = task.start_time.split('T')[0] ?? '';
    return date >= range.start && date <= range.end;
  });
}

export interface ReportCounts {
  tasks: number;
  doneTasks: number;
  steps: number;
  doneSteps: number;
}

// A task counts as done by its steps, all of them completed or skipped; one without steps never does.
// Only completed steps count as done steps.
export function reportCounts(selected: readonly Task[]): ReportCounts {
  const steps = selected.flatMap((task) => task.steps);
  return {
    tasks: selected.length,
    doneTasks: selected.filter(
      (task) =>
        task.steps.length > 0 && task.steps.every((step) => step.status === 'Completed' || step.status === 'Skipped'),
    ).length,
    steps: steps.length,
    doneSteps: steps.filter((step) => step.status === 'Completed').length,
  };
}

export function listedSteps(task: Task) {
  return task.steps.filter((step) => step.status !== 'Skipped');
}

export function reportMarkdown(range: DateRange, selected: readonly Task[]): string {
  const counts = reportCounts(selected);
  const lines = [
    `# ${range.start} ~ ${range.end} 周报告`,
    '',
    '## 统计',
    `- 任务总数: ${counts.tasks}`,
    `- 已完成任务: ${counts.doneTasks}`,
    `- 步骤总数: ${counts.steps}`,
    `- 已完成步骤: ${counts.doneSteps}`,
    '',
    '## 任务详情',
  ];
  for (const task of selected) {
    lines.push(`### ${task.title}`);
    if (task.description !== '') lines.push(task.description);
    for (const step of listedSteps(task)) lines.push(`- ${statusMarks[step.status]} ${step.content}`);
    lines.push('');
  }
  return lines.map((line) => `${line}\n`).join('');
}
