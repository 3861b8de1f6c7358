// The panel views' task, step and idea commands. Failures are passed on to the calling view.
import { invoke } from './bridge';
import { utcDateString } from './status';
import type { IdeaStatus, StepStatus, TaskStatus } from './types';

// An empty optional text goes as null, so that the native default applies.
function orNull<T>(value: T | null | undefined): T | null {
  return value === undefined || value === null || value === '' ? null : value;
}

export interface NewTask {
  title: string;
  start_time?: string | null;
  end_time?: string | null;
  description?: string | null;
}

export interface NewStep {
  content: string;
  start_time?: string | null;
  end_time?: string | null;
  description?: string | null;
  status?: StepStatus | null;
}

export interface NewIdea {
  title: string;
  content: string;
  tags?: string[];
}

export const apiGetTasks = () => invoke('get_tasks');

export const apiCreateTask = (task: NewTask) =>
  invoke('create_task', {
    title: task.title,
    startTime: orNull(task.start_time),
    endTime: orNull(task.end_time),
    description: orNull(task.description),
  });

export const apiDeleteTask = (taskId: string) => invoke('delete_task', { taskId });

export const apiUpdateTaskTitle = (taskId: string, title: string) => invoke('update_task_title', { taskId, title });

export const apiUpdateTaskTime = (taskId: string, startTime: string, endTime: string) =>
  invoke('update_task_time', { taskId, startTime, endTime });

export const apiUpdateTaskDescription = (taskId: string, description: string) =>
  invoke('update_task_description', { taskId, description });

export async function apiUpdateTaskStatus(taskId: string, status: TaskStatus): Promise<null> {
  console.log('updateTaskStatus API called:', taskId, status);
  console.log('invoke command will be: update_task_status');
  const answer = await invoke('update_task_status', { taskId, status });
  console.log('updateTaskStatus API completed');
  return answer;
}

export const apiAddStep = (taskId: string, step: NewStep) =>
  invoke('add_step', {
    taskId,
    content: step.content,
    startTime: orNull(step.start_time),
    endTime: orNull(step.end_time),
    description: orNull(step.description),
    status: orNull(step.status),
  });

export const apiDeleteStep = (taskId: string, stepId: string) => invoke('delete_step', { taskId, stepId });

export const apiUpdateStepStatus = (taskId: string, stepId: string, status: StepStatus) =>
  invoke('update_step_status', { taskId, stepId, status });

export const apiUpdateStepContent = (taskId: string, stepId: string, content: string) =>
  invoke('update_step_content', { taskId, stepId, content });

export const apiUpdateStepDescription = (taskId: string, stepId: string, description: string) =>
  invoke('update_step_description', { taskId, stepId, description });

export const apiUpdateStepTime = (taskId: string, stepId: string, startTime: string, endTime: string) =>
  invoke('update_step_time', { taskId, stepId, startTime, endTime });

export async function apiExportTasksMarkdown(now: Date = new Date()): Promise<void> {
  const { save } = await import('./saveDialog');
  const path = await save({
    filters: [{ name: 'Markdown', extensions: ['md'] }],
    defaultPath: `tasks_${utcDateString(now)}.md`,
  });
  if (path) await invoke('save_tasks_as_markdown', { path });
}

export const apiCreateIdea = (idea: NewIdea) =>
  invoke('create_idea', {
    title: idea.title,
    content: idea.content,
    tags: idea.tags,
  });

export const apiUpdateIdeaTitle = (ideaId: string, title: string) => invoke('update_idea_title', { ideaId, title });

export const apiUpdateIdeaContent = (ideaId: string, content: string) =>
  invoke('update_idea_content', { ideaId, content });

export const apiUpdateIdeaStatus = (ideaId: string, status: IdeaStatus) =>
  invoke('update_idea_status', { ideaId, status });

export const apiUpdateIdeaTags = (ideaId: string, tags: string[]) => invoke('update_idea_tags', { ideaId, tags });

export const apiDeleteIdea = (ideaId: string) => invoke('delete_idea', { ideaId });
