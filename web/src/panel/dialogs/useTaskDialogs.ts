// The task and step dialogs of a view: their state, in the view, and the changes the view shares with
// them. The tasks view and the calendar differ in the rules they pass; TaskAndStepDialogs renders the
// dialogs; the step status menu is the view's own, opened through `openStepMenu`.
import { useCallback, useReducer, type Dispatch, type MouseEvent, type ReactNode } from 'react';
import type { Step, StepStatus, Task } from '../../shared/types';
import type { TimeRange } from './records';
import { changeStepStatus, deleteStep, deleteTask, type TaskChangeRules } from './taskChanges';
import {
  editedStepOf,
  editedTaskOf,
  initialTaskDialogs,
  taskDialogsReducer,
  taskOrStepDialogOpen,
  type FieldTime,
  type TaskDialogsAction,
  type TaskDialogsState,
} from './taskDialogsState';

export interface TaskDialogRules extends TaskChangeRules {
  // The time check, and 创建 disabled while the title is blank; without it a blank title does nothing.
  checkNewTask: boolean;
  // Plain text areas for the descriptions in place of the Markdown editor.
  plainDescriptions: boolean;
  taskDescriptionPlaceholder: string;
  stepDescriptionPlaceholder: string;
  fieldTime: FieldTime;
  // The edit dialog's delete button, given its action.
  deleteButton: (onDelete: () => void) => ReactNode;
  // Shown before the edit dialog's title field.
  titlePrefix?: (taskId: string) => ReactNode;
  openStepMenu: (taskId: string, stepId: string | number, event: MouseEvent) => void;
  closeStepMenu: () => void;
}

export interface TaskDialogs {
  state: TaskDialogsState;
  dispatch: Dispatch<TaskDialogsAction>;
  rules: TaskDialogRules;
  openNewTask: (times: TimeRange) => void;
  closeNewTask: () => void;
  newTaskOpen: boolean;
  openEditTask: (task: Task) => void;
  openEditStoredStep: (taskId: string, step: Step) => void;
  changeStepStatus: (taskId: string, stepId: string | number, status: StepStatus) => Promise<void>;
  deleteStep: (taskId: string, stepId: string) => Promise<void>;
  deleteTask: (taskId: string) => Promise<void>;
  // Any of the four task and step dialogs is open; closeTaskAndStepDialogs closes them all.
  taskOrStepDialogOpen: boolean;
  closeTaskAndStepDialogs: () => void;
}

export function useTaskDialogs(rules: TaskDialogRules): TaskDialogs {
  const [state, dispatch] = useReducer(taskDialogsReducer, rules.timesAfterCreation, (times) =>
    initialTaskDialogs(times()),
  );
  const changes = { rules, dispatch };
  const { fieldTime } = rules;

  const openNewTask = useCallback((times: TimeRange) => dispatch({ type: 'openNewTask', times }), []);
  const closeNewTask = useCallback(() => dispatch({ type: 'closeNewTask' }), []);
  const openEditTask = useCallback(
    (task: Task) => dispatch({ type: 'openEditTask', task: editedTaskOf(task, fieldTime) }),
    [fieldTime],
  );
  const closeTaskAndStepDialogs = useCallback(() => dispatch({ type: 'closeTaskAndStepDialogs' }), []);

  return {
    state,
    dispatch,
    rules,
    openNewTask,
    closeNewTask,
    newTaskOpen: state.newTask.open,
    openEditTask,
    openEditStoredStep: (taskId, step) =>
      dispatch({ type: 'openEditStep', step: editedStepOf(taskId, step, fieldTime) }),
    changeStepStatus: (taskId, stepId, status) => changeStepStatus(changes, state.editedTask, taskId, stepId, status),
    deleteStep: (taskId, stepId) => deleteStep(changes, taskId, stepId),
    deleteTask: (taskId) => deleteTask(changes, taskId),
    taskOrStepDialogOpen: taskOrStepDialogOpen(state),
    closeTaskAndStepDialogs,
  };
}
