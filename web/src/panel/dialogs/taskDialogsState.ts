// The state of a view's task and step dialogs and how each event changes it: the new-task draft, the
// edit-task copy, the two step dialogs and the delete confirmation.
import type { Step, StepStatus, Task } from '../../shared/types';
import { NEW_TASK_ID, type EditedTask, type PendingStep, type TimeRange } from './records';
import type { StepFields } from './sequences';

// The new-task dialog's fields outlast a close: the title until a creation, the rest until it opens again.
export interface NewTaskDraft {
  open: boolean;
  title: string;
  times: TimeRange;
  description: string;
  steps: PendingStep[];
  // The task a failed creation stored already; the next press adds the missing steps to it.
  createdTaskId: string | null;
}

// The fields of the add-step and edit-step dialogs.
export interface StepDraft {
  content: string;
  description: string;
  times: TimeRange;
}

// A stored step by its ids, or a pending one by its index.
export interface EditedStepDraft extends StepDraft {
  taskId: string;
  stepId: string | number;
}

type TimeChange = Partial<TimeRange>;
export type StepDialogKey = 'addedStep' | 'editedStep';
export type StepDraftChange = Partial<Pick<StepDraft, 'content' | 'description'>> & TimeChange;

// What the delete confirmation deletes once confirmed. A pending step goes by its index.
export type Deletion =
  | { of: 'task'; taskId: string }
  | { of: 'step'; taskId: string; stepId: string }
  | { of: 'pendingStep'; index: number };

// A closed dialog is null, but for the new-task dialog's draft.
export interface TaskDialogsState {
  newTask: NewTaskDraft;
  editedTask: EditedTask | null;
  editedStep: EditedStepDraft | null;
  addedStep: StepDraft | null;
  deletion: Deletion | null;
}

type EditedTaskFields = Pick<EditedTask, 'title' | 'description' | 'start_time' | 'end_time'>;

export type TaskDialogsAction =
  | { type: 'openNewTask'; times: TimeRange }
  // Escape and the backdrop keep the pending steps for the dialog's next opening; 取消 drops them.
  | { type: 'closeNewTask' }
  | { type: 'cancelNewTask' }
  | { type: 'changeNewTask'; change: Partial<Pick<NewTaskDraft, 'title' | 'description'>> & TimeChange }
  | { type: 'newTaskStored'; taskId: string }
  | { type: 'pendingStepStored'; step: PendingStep; stepId: string }
  // The creation has ended; the next new task starts with `times`.
  | { type: 'newTaskCreated'; times: TimeRange }
  | { type: 'addPendingStep'; step: PendingStep }
  | { type: 'showPendingStepStatus'; index: number; status: StepStatus }
  | { type: 'savePendingStep'; index: number; fields: StepFields }
  | { type: 'dropPendingStep'; index: number }
  | { type: 'openEditTask'; task: EditedTask }
  | { type: 'changeEditedTask'; change: Partial<EditedTaskFields> }
  | { type: 'closeEditTask' }
  // The edit dialog gives way to the confirmation of its task's deletion.
  | { type: 'askDeleteEditedTask' }
  // The edit dialog's copy of a task's steps, where it shows that task.
  | { type: 'showStepStatus'; taskId: string; stepId: string; status: StepStatus }
  | { type: 'showStepSaved'; taskId: string; stepId: string; fields: StepFields }
  | { type: 'showStepAdded'; taskId: string; step: Step }
  | { type: 'dropStep'; taskId: string; stepId: string }
  | { type: 'showSteps'; taskId: string; steps: Step[] }
  | { type: 'openEditStep'; step: EditedStepDraft }
  | { type: 'openEditPendingStep'; index: number }
  | { type: 'closeEditStep' }
  | { type: 'openAddStep'; times: TimeRange }
  | { type: 'closeAddStep' }
  | { type: 'changeStepDraft'; dialog: StepDialogKey; change: StepDraftChange }
  | { type: 'askDeletion'; deletion: Deletion }
  | { type: 'closeDeletion' }
  // All four task and step dialogs; a confirmation stays.
  | { type: 'closeTaskAndStepDialogs' };

export function initialTaskDialogs(newTaskTimes: TimeRange): TaskDialogsState {
  return {
    newTask: { open: false, title: '', times: newTaskTimes, description: '', steps: [], createdTaskId: null },
    editedTask: null,
    editedStep: null,
    addedStep: null,
    deletion: null,
  };
}

export function taskOrStepDialogOpen(state: TaskDialogsState): boolean {
  return state.newTask.open || state.editedTask !== null || state.editedStep !== null || state.addedStep !== null;
}

// A date-time field's value for a stored start or end.
export type FieldTime = (value: string, defaultTime: string) => string;

export function editedTaskOf(task: Task, fieldTime: FieldTime): EditedTask {
  return {
    taskId: task.id,
    title: task.title,
    description: task.description,
    start_time: fieldTime(task.start_time, '09:00'),
    end_time: fieldTime(task.end_time, '18:00'),
    steps: task.steps,
  };
}

export function editedStepOf(taskId: string, step: Step, fieldTime: FieldTime): EditedStepDraft {
  return {
    taskId,
    stepId: step.id,
    content: step.content,
    description: step.description,
    times: { start: fieldTime(step.start_time, '09:00'), end: fieldTime(step.end_time, '18:00') },
  };
}

const withTimes = (times: TimeRange, change: TimeChange): TimeRange => ({
  start: change.start ?? times.start,
  end: change.end ?? times.end,
});

// Unchanged, so that React skips the render, where the edit dialog shows another task or none.
function withEditedSteps(state: TaskDialogsState, taskId: string, change: (steps: Step[]) => Step[]): TaskDialogsState {
  const task = state.editedTask;
  if (!task || task.taskId !== taskId) return state;
  return { ...state, editedTask: { ...task, steps: change(task.steps) } };
}

const withPendingSteps = (state: TaskDialogsState, change: (steps: PendingStep[]) => PendingStep[]) => ({
  ...state,
  newTask: { ...state.newTask, steps: change(state.newTask.steps) },
});

const changeStep = (stepId: string, change: (step: Step) => Step) => (steps: Step[]) =>
  steps.map((step) => (step.id === stepId ? change(step) : step));

export function taskDialogsReducer(state: TaskDialogsState, action: TaskDialogsAction): TaskDialogsState {
  switch (action.type) {
    case 'openNewTask':
      return {
        ...state,
        newTask: { ...state.newTask, open: true, times: action.times, description: '', steps: [], createdTaskId: null },
      };
    case 'closeNewTask':
      return { ...state, newTask: { ...state.newTask, open: false } };
    case 'cancelNewTask':
      return { ...state, newTask: { ...state.newTask, open: false, steps: [], createdTaskId: null } };
    case 'changeNewTask': {
      const { start, end, ...texts } = action.change;
      const draft = state.newTask;
      return { ...state, newTask: { ...draft, ...texts, times: withTimes(draft.times, { start, end }) } };
    }
    case 'newTaskStored':
      return { ...state, newTask: { ...state.newTask, createdTaskId: action.taskId } };
    case 'pendingStepStored':
      return withPendingSteps(state, (steps) =>
        steps.map((step) => (step === action.step ? { ...step, storedId: action.stepId } : step)),
      );
    case 'newTaskCreated':
      return {
        ...state,
        newTask: { open: false, title: '', times: action.times, description: '', steps: [], createdTaskId: null },
      };
    case 'addPendingStep':
      return withPendingSteps(state, (steps) => [...steps, action.step]);
    case 'showPendingStepStatus':
      return withPendingSteps(state, (steps) =>
        steps.map((step, index) => (index === action.index ? { ...step, status: action.status } : step)),
      );
    case 'savePendingStep': {
      const { content, description, start, end } = action.fields;
      const saved = withPendingSteps(state, (steps) =>
        steps.map((step, index) =>
          index === action.index ? { ...step, content, description, startTime: start, endTime: end } : step,
        ),
      );
      return { ...saved, editedStep: null };
    }
    case 'dropPendingStep':
      return withPendingSteps(state, (steps) => steps.filter((_step, index) => index !== action.index));
    case 'openEditTask':
      return { ...state, editedTask: action.task };
    case 'changeEditedTask':
      return state.editedTask ? { ...state, editedTask: { ...state.editedTask, ...action.change } } : state;
    case 'closeEditTask':
      return { ...state, editedTask: null };
    case 'askDeleteEditedTask':
      if (!state.editedTask) return state;
      return { ...state, editedTask: null, deletion: { of: 'task', taskId: state.editedTask.taskId } };
    case 'showStepStatus':
      return withEditedSteps(
        state,
        action.taskId,
        changeStep(action.stepId, (step) => ({ ...step, status: action.status })),
      );
    case 'showStepSaved': {
      const { content, description, start, end } = action.fields;
      const saved = withEditedSteps(
        state,
        action.taskId,
        changeStep(action.stepId, (step) => ({ ...step, content, description, start_time: start, end_time: end })),
      );
      return { ...saved, editedStep: null };
    }
    case 'showStepAdded':
      return withEditedSteps(state, action.taskId, (steps) => [...steps, action.step]);
    case 'dropStep':
      return withEditedSteps(state, action.taskId, (steps) => steps.filter((step) => step.id !== action.stepId));
    case 'showSteps':
      return withEditedSteps(state, action.taskId, () => action.steps);
    case 'openEditStep':
      return { ...state, editedStep: action.step };
    case 'openEditPendingStep': {
      const step = state.newTask.steps[action.index];
      if (!step) return state;
      const { content, description, startTime, endTime } = step;
      return {
        ...state,
        editedStep: {
          taskId: NEW_TASK_ID,
          stepId: action.index,
          content,
          description,
          times: { start: startTime, end: endTime },
        },
      };
    }
    case 'closeEditStep':
      return { ...state, editedStep: null };
    case 'openAddStep':
      return { ...state, addedStep: { content: '', description: '', times: action.times } };
    case 'changeStepDraft': {
      const { start, end, ...texts } = action.change;
      const changed = <Draft extends StepDraft>(draft: Draft): Draft => ({
        ...draft,
        ...texts,
        times: withTimes(draft.times, { start, end }),
      });
      if (action.dialog === 'addedStep')
        return state.addedStep ? { ...state, addedStep: changed(state.addedStep) } : state;
      return state.editedStep ? { ...state, editedStep: changed(state.editedStep) } : state;
    }
    case 'closeAddStep':
      return { ...state, addedStep: null };
    case 'askDeletion':
      return { ...state, deletion: action.deletion };
    case 'closeDeletion':
      return { ...state, deletion: null };
    case 'closeTaskAndStepDialogs':
      return {
        ...state,
        newTask: { ...state.newTask, open: false },
        editedTask: null,
        editedStep: null,
        addedStep: null,
      };
  }
}
