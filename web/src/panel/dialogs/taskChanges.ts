// The changes the task and step dialogs send, and what the dialogs show after each: the commands go out
// through the wrappers and sequences, the state changes through `dispatch`.
import type { Dispatch } from 'react';
import { apiAddStep, apiDeleteStep, apiDeleteTask, apiGetTasks, apiUpdateStepStatus } from '../../shared/commandClient';
import type { StepStatus } from '../../shared/types';
import { isSaveFailure, reportFailedChange } from '../failedChange';
import { NEW_TASK_ID, isBlank, type EditedTask, type TimeRange } from './records';
import { createTaskWithSteps, saveStepFields, saveTaskFields } from './sequences';
import type { EditedStepDraft, NewTaskDraft, StepDraft, TaskDialogsAction } from './taskDialogsState';

export interface TaskChangeRules {
  // The new-task dialog's times after a creation.
  timesAfterCreation: () => TimeRange;
  // Failed step status changes, deletions and added steps are shown with an alert, not only logged.
  alertFailures: boolean;
  // A step added to a stored task: the edit dialog takes the task's steps from a fresh list once the
  // commands have ended, instead of the answered step at once.
  refetchAddedStep: boolean;
  onRefresh: () => Promise<void>;
}

export interface TaskChanges {
  rules: TaskChangeRules;
  dispatch: Dispatch<TaskDialogsAction>;
}

// The view's own alert for a refused change, where it alerts.
function refusedText(rules: TaskChangeRules, text: string): string | undefined {
  return rules.alertFailures ? text : undefined;
}

export async function deleteTask({ rules }: TaskChanges, taskId: string): Promise<void> {
  try {
    await apiDeleteTask(taskId);
    void rules.onRefresh();
  } catch (error) {
    reportFailedChange('Failed to delete task:', error, rules.onRefresh);
  }
}

// A stored step's status goes out at once; the edit dialog shows the former status again when it is
// refused, and keeps the new one the program holds when only its save failed.
export async function changeStepStatus(
  { rules, dispatch }: TaskChanges,
  editedTask: EditedTask | null,
  taskId: string,
  stepId: string | number,
  status: StepStatus,
): Promise<void> {
  if (taskId === NEW_TASK_ID) {
    if (typeof stepId === 'number') dispatch({ type: 'showPendingStepStatus', index: stepId, status });
    return;
  }
  const id = String(stepId);
  const former = editedTask?.taskId === taskId ? editedTask.steps.find((step) => step.id === id)?.status : undefined;
  const showStatus = (shown: StepStatus) => dispatch({ type: 'showStepStatus', taskId, stepId: id, status: shown });
  if (former !== undefined) showStatus(status);
  try {
    await apiUpdateStepStatus(taskId, id, status);
    void rules.onRefresh();
  } catch (error) {
    if (former !== undefined && !isSaveFailure(error)) showStatus(former);
    reportFailedChange(
      'Failed to update step status:',
      error,
      rules.onRefresh,
      refusedText(rules, '更新步骤状态失败，请重试'),
    );
  }
}

export async function deleteStep({ rules, dispatch }: TaskChanges, taskId: string, stepId: string): Promise<void> {
  const dropStep = () => dispatch({ type: 'dropStep', taskId, stepId });
  try {
    await apiDeleteStep(taskId, stepId);
    dropStep();
    void rules.onRefresh();
  } catch (error) {
    if (isSaveFailure(error)) dropStep();
    reportFailedChange('Failed to delete step:', error, rules.onRefresh, refusedText(rules, '删除步骤失败，请重试'));
  }
}

export async function createTask({ rules, dispatch }: TaskChanges, draft: NewTaskDraft): Promise<void> {
  if (isBlank(draft.title)) return;
  try {
    await createTaskWithSteps(
      { title: draft.title, start: draft.times.start, end: draft.times.end, description: draft.description },
      draft.steps,
      draft.createdTaskId,
      {
        taskCreated: (taskId) => dispatch({ type: 'newTaskStored', taskId }),
        stepStored: (step, stepId) => dispatch({ type: 'pendingStepStored', step, stepId }),
      },
    );
  } catch (error) {
    reportFailedChange('Failed to create task:', error, rules.onRefresh);
    return;
  }
  dispatch({ type: 'newTaskCreated', times: rules.timesAfterCreation() });
  void rules.onRefresh();
}

export async function saveTask({ rules, dispatch }: TaskChanges, task: EditedTask | null): Promise<void> {
  if (!task || isBlank(task.title)) return;
  try {
    await saveTaskFields(task);
  } catch (error) {
    reportFailedChange('Failed to update task:', error, rules.onRefresh);
    return;
  }
  dispatch({ type: 'closeEditTask' });
  void rules.onRefresh();
}

// A pending step changes in the list; a stored one is sent, and the edit dialog shows it once stored.
export async function saveStep({ rules, dispatch }: TaskChanges, step: EditedStepDraft | null): Promise<void> {
  if (!step || isBlank(step.content)) return;
  const { taskId, stepId, content, description } = step;
  const { start, end } = step.times;
  const fields = { content, description, start, end };
  if (taskId === NEW_TASK_ID) {
    if (typeof stepId === 'number') dispatch({ type: 'savePendingStep', index: stepId, fields });
    return;
  }
  const id = String(stepId);
  try {
    await saveStepFields(taskId, id, fields);
  } catch (error) {
    reportFailedChange('Failed to update step content:', error, rules.onRefresh);
    return;
  }
  dispatch({ type: 'showStepSaved', taskId, stepId: id, fields });
  void rules.onRefresh();
}

// The edit dialog's steps as the program holds them.
async function showStoredSteps(dispatch: Dispatch<TaskDialogsAction>, taskId: string): Promise<void> {
  const fresh = (await apiGetTasks()).find((candidate) => candidate.id === taskId);
  if (fresh) dispatch({ type: 'showSteps', taskId, steps: fresh.steps });
}

// Stores the step of a stored task and shows it in the edit dialog.
async function addStoredStep({ rules, dispatch }: TaskChanges, taskId: string, added: StepDraft, content: string) {
  const { start, end } = added.times;
  try {
    const step = await apiAddStep(taskId, {
      content,
      start_time: start,
      end_time: end,
      description: added.description,
    });
    if (rules.refetchAddedStep) await showStoredSteps(dispatch, taskId);
    else dispatch({ type: 'showStepAdded', taskId, step });
    void rules.onRefresh();
  } catch (error) {
    // The program holds a step whose save failed: the dialog shows it, as the list does.
    if (isSaveFailure(error)) await showStoredSteps(dispatch, taskId).catch((fetchError) => console.error(fetchError));
    reportFailedChange('Failed to add step:', error, rules.onRefresh, refusedText(rules, '添加步骤失败，请重试'));
  }
}

// Stored trimmed. A pending step joins the list of the new-task dialog; a stored task's step is sent, and
// the add-step dialog closes at once or, when the edit dialog takes the steps from a fresh list, once that
// has ended, whatever its outcome.
export async function addStep(
  changes: TaskChanges,
  added: StepDraft | null,
  editedTask: EditedTask | null,
): Promise<void> {
  if (!added || isBlank(added.content)) return;
  const content = added.content.trim();
  if (!editedTask) {
    const { start, end } = added.times;
    changes.dispatch({
      type: 'addPendingStep',
      step: { content, status: 'Pending', startTime: start, endTime: end, description: added.description },
    });
  } else if (changes.rules.refetchAddedStep) {
    await addStoredStep(changes, editedTask.taskId, added, content);
  } else {
    void addStoredStep(changes, editedTask.taskId, added, content);
  }
  changes.dispatch({ type: 'closeAddStep' });
}
