// The command sequences of the task and step dialogs. Each waits for one command before sending the
// next and stops at the first failure, which it passes on; what was stored before it stays.
import {
  apiAddStep,
  apiCreateTask,
  apiUpdateStepContent,
  apiUpdateStepDescription,
  apiUpdateStepTime,
  apiUpdateTaskDescription,
  apiUpdateTaskTime,
  apiUpdateTaskTitle,
} from '../../shared/commandClient';
import type { EditedTask, PendingStep } from './records';

export interface TaskDraft {
  title: string;
  start: string;
  end: string;
  description: string;
}

export interface CreationProgress {
  // The task is stored: a repeated creation adds its missing steps to it instead of storing a second task.
  taskCreated(taskId: string): void;
  stepStored(step: PendingStep, stepId: string): void;
}

// Creates the task unless `createdTaskId` names the one an earlier, failed press created, then adds each
// pending step not stored yet, in list order.
export async function createTaskWithSteps(
  draft: TaskDraft,
  steps: readonly PendingStep[],
  createdTaskId: string | null,
  progress: CreationProgress,
): Promise<void> {
  let taskId = createdTaskId;
  if (taskId === null) {
    const task = await apiCreateTask({
      title: draft.title,
      start_time: draft.start,
      end_time: draft.end,
      description: draft.description,
    });
    taskId = task.id;
    progress.taskCreated(taskId);
  }
  for (const step of steps) {
    if (step.storedId !== undefined) continue;
    const stored = await apiAddStep(taskId, {
      content: step.content,
      start_time: step.startTime,
      end_time: step.endTime,
      description: step.description,
      status: step.status,
    });
    progress.stepStored(step, stored.id);
  }
}

// Title, times and description, all three even when nothing changed.
export async function saveTaskFields(task: EditedTask): Promise<void> {
  await apiUpdateTaskTitle(task.taskId, task.title);
  await apiUpdateTaskTime(task.taskId, task.start_time, task.end_time);
  await apiUpdateTaskDescription(task.taskId, task.description);
}

export interface StepFields {
  content: string;
  description: string;
  start: string;
  end: string;
}

export async function saveStepFields(taskId: string, stepId: string, fields: StepFields): Promise<void> {
  await apiUpdateStepContent(taskId, stepId, fields.content);
  await apiUpdateStepDescription(taskId, stepId, fields.description);
  await apiUpdateStepTime(taskId, stepId, fields.start, fields.end);
}
