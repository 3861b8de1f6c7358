// The task and step dialogs of a view with their state and command sequences: the new-task, edit-task,
// add-step and edit-step dialogs and the delete confirmation. The tasks view and the calendar differ in
// the rules they pass; the step status menu is the view's own, opened through `openStepMenu`.
import { useCallback, useState, type MouseEvent, type ReactNode } from 'react';
import { apiAddStep, apiDeleteStep, apiDeleteTask, apiGetTasks, apiUpdateStepStatus } from '../../shared/commandClient';
import type { Step, StepStatus, Task } from '../../shared/types';
import { isSaveFailure, reportFailedChange } from '../failedChange';
import { DELETE_STEP_TEXT, DELETE_TASK_TEXT, DeleteConfirm } from './DeleteConfirm';
import { DialogSteps } from './DialogSteps';
import {
  NEW_TASK_ID,
  isBlank,
  workingDay,
  type EditedStep,
  type EditedTask,
  type PendingStep,
  type TimeRange,
} from './records';
import { createTaskWithSteps, saveStepFields, saveTaskFields } from './sequences';
import { StepDialog } from './StepDialog';
import { TaskDialog } from './TaskDialog';
import { useInFlight } from './useInFlight';

export interface TaskDialogRules {
  // The time check, and 创建 disabled while the title is blank; without it a blank title does nothing.
  checkNewTask: boolean;
  // Plain text areas for the descriptions in place of the Markdown editor.
  plainDescriptions: boolean;
  taskDescriptionPlaceholder: string;
  stepDescriptionPlaceholder: string;
  // The new-task dialog's times after a creation.
  timesAfterCreation: () => TimeRange;
  // A date-time field's value for a stored start or end.
  fieldTime: (value: string, defaultTime: string) => string;
  // Failed step status changes, deletions and added steps are shown with an alert, not only logged.
  alertFailures: boolean;
  // A step added to a stored task: the edit dialog takes the task's steps from a fresh list once the
  // commands have ended, instead of the answered step at once.
  refetchAddedStep: boolean;
  // The edit dialog's delete button, given its action.
  deleteButton: (onDelete: () => void) => ReactNode;
  // Shown before the edit dialog's title field.
  titlePrefix?: (taskId: string) => ReactNode;
  openStepMenu: (taskId: string, stepId: string | number, event: MouseEvent) => void;
  closeStepMenu: () => void;
  onRefresh: () => Promise<void>;
}

interface Confirmation {
  text: string;
  run: () => void;
}

export interface TaskDialogs {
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
  elements: ReactNode;
}

// The view's own alert for a refused change, where it alerts.
function refusedText(rules: TaskDialogRules, text: string): string | undefined {
  return rules.alertFailures ? text : undefined;
}

export function useTaskDialogs(rules: TaskDialogRules): TaskDialogs {
  const { onRefresh, closeStepMenu, openStepMenu } = rules;
  const [newOpen, setNewOpen] = useState(false);
  const [newTitle, setNewTitle] = useState('');
  const [newTimes, setNewTimes] = useState(rules.timesAfterCreation);
  const [newDescription, setNewDescription] = useState('');
  const [pendingSteps, setPendingSteps] = useState<PendingStep[]>([]);
  // The task a failed creation stored already; the next press adds the missing steps to it.
  const [createdTaskId, setCreatedTaskId] = useState<string | null>(null);
  const [editedTask, setEditedTask] = useState<EditedTask | null>(null);
  const [editedStep, setEditedStep] = useState<EditedStep | null>(null);
  const [stepContent, setStepContent] = useState('');
  const [stepDescription, setStepDescription] = useState('');
  const [addOpen, setAddOpen] = useState(false);
  const [addContent, setAddContent] = useState('');
  const [addTimes, setAddTimes] = useState(() => workingDay());
  const [addDescription, setAddDescription] = useState('');
  const [confirmation, setConfirmation] = useState<Confirmation | null>(null);
  const [creating, runCreate] = useInFlight();
  const [savingTask, runSaveTask] = useInFlight();
  const [savingStep, runSaveStep] = useInFlight();
  const [addingStep, runAddStep] = useInFlight();

  const updateEditedSteps = (taskId: string, change: (steps: Step[]) => Step[]) =>
    setEditedTask((task) => (task && task.taskId === taskId ? { ...task, steps: change(task.steps) } : task));
  const changeEdited = (change: Partial<EditedTask>) => setEditedTask((task) => (task ? { ...task, ...change } : task));

  // ---- the handlers the view shares with its dialogs ----

  const deleteTask = async (taskId: string) => {
    try {
      await apiDeleteTask(taskId);
      void onRefresh();
    } catch (error) {
      reportFailedChange('Failed to delete task:', error, onRefresh);
    }
  };

  // A stored step's status goes out at once; the dialog shows the former status again when it is refused,
  // and keeps the new one the program holds when only its save failed.
  const changeStepStatus = async (taskId: string, stepId: string | number, status: StepStatus) => {
    if (taskId === NEW_TASK_ID) {
      setPendingSteps((steps) => steps.map((step, index) => (index === stepId ? { ...step, status } : step)));
      return;
    }
    const id = String(stepId);
    const former = editedTask?.taskId === taskId ? editedTask.steps.find((step) => step.id === id)?.status : undefined;
    const showStatus = (shown: StepStatus) =>
      updateEditedSteps(taskId, (steps) => steps.map((step) => (step.id === id ? { ...step, status: shown } : step)));
    if (former !== undefined) showStatus(status);
    try {
      await apiUpdateStepStatus(taskId, id, status);
      void onRefresh();
    } catch (error) {
      if (former !== undefined && !isSaveFailure(error)) showStatus(former);
      reportFailedChange(
        'Failed to update step status:',
        error,
        onRefresh,
        refusedText(rules, '更新步骤状态失败，请重试'),
      );
    }
  };

  const deleteStep = async (taskId: string, stepId: string) => {
    const dropStep = () => updateEditedSteps(taskId, (steps) => steps.filter((step) => step.id !== stepId));
    try {
      await apiDeleteStep(taskId, stepId);
      dropStep();
      void onRefresh();
    } catch (error) {
      if (isSaveFailure(error)) dropStep();
      reportFailedChange('Failed to delete step:', error, onRefresh, refusedText(rules, '删除步骤失败，请重试'));
    }
  };

  // ---- new task ----

  const openNewTask = useCallback((times: TimeRange) => {
    setNewTimes(times);
    setNewDescription('');
    setPendingSteps([]);
    setCreatedTaskId(null);
    setNewOpen(true);
  }, []);

  const closeNewTask = useCallback(() => setNewOpen(false), []);

  const cancelNewTask = () => {
    setPendingSteps([]);
    setCreatedTaskId(null);
    setNewOpen(false);
  };

  const createTask = () =>
    runCreate(async () => {
      if (isBlank(newTitle)) return;
      try {
        await createTaskWithSteps(
          { title: newTitle, start: newTimes.start, end: newTimes.end, description: newDescription },
          pendingSteps,
          createdTaskId,
          {
            taskCreated: setCreatedTaskId,
            stepStored: (stored, stepId) =>
              setPendingSteps((steps) => steps.map((step) => (step === stored ? { ...step, storedId: stepId } : step))),
          },
        );
      } catch (error) {
        reportFailedChange('Failed to create task:', error, onRefresh);
        return;
      }
      setNewTitle('');
      setNewDescription('');
      setNewTimes(rules.timesAfterCreation());
      setPendingSteps([]);
      setCreatedTaskId(null);
      setNewOpen(false);
      void onRefresh();
    });

  // ---- edit task ----

  const { fieldTime } = rules;
  const openEditTask = useCallback(
    (task: Task) =>
      setEditedTask({
        taskId: task.id,
        title: task.title,
        description: task.description,
        start_time: fieldTime(task.start_time, '09:00'),
        end_time: fieldTime(task.end_time, '18:00'),
        steps: task.steps,
      }),
    [fieldTime],
  );

  const saveTask = () =>
    runSaveTask(async () => {
      if (!editedTask || isBlank(editedTask.title)) return;
      try {
        await saveTaskFields(editedTask);
      } catch (error) {
        reportFailedChange('Failed to update task:', error, onRefresh);
        return;
      }
      setEditedTask(null);
      void onRefresh();
    });

  const askDeleteEditedTask = () => {
    if (!editedTask) return;
    const { taskId } = editedTask;
    setEditedTask(null);
    setConfirmation({ text: DELETE_TASK_TEXT, run: () => void deleteTask(taskId) });
  };

  // ---- steps of the dialogs ----

  const openEditStep = (edited: EditedStep, content: string, description: string) => {
    setEditedStep(edited);
    setStepContent(content);
    setStepDescription(description);
  };

  const openEditStoredStep = (taskId: string, step: Step) =>
    openEditStep(
      {
        taskId,
        stepId: step.id,
        start_time: fieldTime(step.start_time, '09:00'),
        end_time: fieldTime(step.end_time, '18:00'),
      },
      step.content,
      step.description,
    );

  const openEditPendingStep = (index: number) => {
    const step = pendingSteps[index];
    if (!step) return;
    openEditStep(
      { taskId: NEW_TASK_ID, stepId: index, start_time: step.startTime, end_time: step.endTime },
      step.content,
      step.description,
    );
  };

  const saveStep = () =>
    runSaveStep(async () => {
      if (!editedStep || isBlank(stepContent)) return;
      const { taskId, stepId, start_time: start, end_time: end } = editedStep;
      if (taskId === NEW_TASK_ID) {
        setPendingSteps((steps) =>
          steps.map((step, index) =>
            index === stepId
              ? { ...step, content: stepContent, description: stepDescription, startTime: start, endTime: end }
              : step,
          ),
        );
        setEditedStep(null);
        return;
      }
      const id = String(stepId);
      const fields = { content: stepContent, description: stepDescription, start, end };
      try {
        await saveStepFields(taskId, id, fields);
      } catch (error) {
        reportFailedChange('Failed to update step content:', error, onRefresh);
        return;
      }
      setEditedStep(null);
      setStepContent('');
      setStepDescription('');
      updateEditedSteps(taskId, (steps) =>
        steps.map((step) =>
          step.id === id
            ? { ...step, content: fields.content, description: fields.description, start_time: start, end_time: end }
            : step,
        ),
      );
      void onRefresh();
    });

  // Today's working day, whatever day the task is on.
  const openAddStep = () => {
    setAddContent('');
    setAddDescription('');
    setAddTimes(workingDay());
    setAddOpen(true);
  };

  const closeAddStep = () => {
    setAddOpen(false);
    setAddContent('');
    setAddDescription('');
  };

  // The edit dialog's steps as the program holds them.
  const showStoredSteps = async (taskId: string) => {
    const fresh = (await apiGetTasks()).find((candidate) => candidate.id === taskId);
    if (fresh) updateEditedSteps(taskId, () => fresh.steps);
  };

  // Stores the step of a stored task and shows it in the edit dialog.
  const addStoredStep = async (taskId: string, content: string, { start, end }: TimeRange) => {
    try {
      const step = await apiAddStep(taskId, { content, start_time: start, end_time: end, description: addDescription });
      if (rules.refetchAddedStep) await showStoredSteps(taskId);
      else updateEditedSteps(taskId, (steps) => [...steps, step]);
      void onRefresh();
    } catch (error) {
      // The program holds a step whose save failed: the dialog shows it, as the list does.
      if (isSaveFailure(error)) await showStoredSteps(taskId).catch((fetchError) => console.error(fetchError));
      reportFailedChange('Failed to add step:', error, onRefresh, refusedText(rules, '添加步骤失败，请重试'));
    }
  };

  // Stored trimmed. A pending step joins the list; a stored task's step is sent, and the dialog closes at
  // once or, when it takes the steps from a fresh list, once that has ended, whatever its outcome.
  const addDialogStep = () =>
    runAddStep(async () => {
      if (isBlank(addContent)) return;
      const content = addContent.trim();
      const task = editedTask;
      if (!task) {
        const { start, end } = addTimes;
        setPendingSteps((steps) => [
          ...steps,
          { content, status: 'Pending', startTime: start, endTime: end, description: addDescription },
        ]);
      } else if (rules.refetchAddedStep) {
        await addStoredStep(task.taskId, content, addTimes);
      } else {
        void addStoredStep(task.taskId, content, addTimes);
      }
      closeAddStep();
    });

  // ---- rendering ----

  const taskOrStepDialogOpen = newOpen || editedTask !== null || editedStep !== null || addOpen;
  const closeTaskAndStepDialogs = useCallback(() => {
    setNewOpen(false);
    setEditedTask(null);
    setEditedStep(null);
    setAddOpen(false);
  }, []);

  const backdrop = (close: () => void) => () => {
    close();
    closeStepMenu();
  };
  const description = (placeholder: string) => ({
    descriptionPlaceholder: placeholder,
    plainDescription: rules.plainDescriptions,
  });

  const elements = (
    <>
      {newOpen && (
        <TaskDialog
          heading="新建任务"
          title={newTitle}
          onTitleChange={setNewTitle}
          timeRowClass="time-row"
          start={newTimes.start}
          end={newTimes.end}
          onStartChange={(start) => setNewTimes((times) => ({ ...times, start }))}
          onEndChange={(end) => setNewTimes((times) => ({ ...times, end }))}
          checkTimes={rules.checkNewTask}
          description={newDescription}
          onDescriptionChange={setNewDescription}
          {...description(rules.taskDescriptionPlaceholder)}
          steps={
            <DialogSteps
              entries={pendingSteps.map((step, index) => ({ key: String(index), ...step }))}
              onMark={(index, event) => openStepMenu(NEW_TASK_ID, index, event)}
              openOn="click"
              onOpen={openEditPendingStep}
              onDelete={(index) =>
                setConfirmation({
                  text: DELETE_STEP_TEXT,
                  run: () => setPendingSteps((steps) => steps.filter((_step, at) => at !== index)),
                })
              }
            />
          }
          onAddStep={openAddStep}
          confirmLabel="创建"
          confirmDisabled={creating || (rules.checkNewTask && isBlank(newTitle))}
          onConfirm={() => void createTask()}
          onCancel={cancelNewTask}
          onBackdrop={backdrop(closeNewTask)}
          onBoxClick={closeStepMenu}
        />
      )}

      {editedTask && (
        <TaskDialog
          heading="修改任务"
          headerAction={rules.deleteButton(askDeleteEditedTask)}
          titlePrefix={rules.titlePrefix?.(editedTask.taskId)}
          title={editedTask.title}
          onTitleChange={(title) => changeEdited({ title })}
          timeRowClass="modal-time-row"
          start={editedTask.start_time}
          end={editedTask.end_time}
          onStartChange={(start_time) => changeEdited({ start_time })}
          onEndChange={(end_time) => changeEdited({ end_time })}
          description={editedTask.description}
          onDescriptionChange={(text) => changeEdited({ description: text })}
          {...description(rules.taskDescriptionPlaceholder)}
          steps={
            <DialogSteps
              entries={editedTask.steps.map((step) => ({ key: step.id, ...step }))}
              onMark={(index, event) => {
                const step = editedTask.steps[index];
                if (step) openStepMenu(editedTask.taskId, step.id, event);
              }}
              openOn="doubleClick"
              onOpen={(index) => {
                const step = editedTask.steps[index];
                if (step) openEditStoredStep(editedTask.taskId, step);
              }}
              onDelete={(index) => {
                const step = editedTask.steps[index];
                const { taskId } = editedTask;
                if (step) setConfirmation({ text: DELETE_STEP_TEXT, run: () => void deleteStep(taskId, step.id) });
              }}
            />
          }
          onAddStep={openAddStep}
          confirmLabel="保存"
          confirmDisabled={savingTask}
          onConfirm={() => void saveTask()}
          onCancel={() => setEditedTask(null)}
          onBackdrop={backdrop(() => setEditedTask(null))}
          onBoxClick={closeStepMenu}
        />
      )}

      {addOpen && (
        <StepDialog
          heading="添加步骤"
          content={addContent}
          onContentChange={setAddContent}
          start={addTimes.start}
          end={addTimes.end}
          onStartChange={(start) => setAddTimes((times) => ({ ...times, start }))}
          onEndChange={(end) => setAddTimes((times) => ({ ...times, end }))}
          description={addDescription}
          onDescriptionChange={setAddDescription}
          {...description(rules.stepDescriptionPlaceholder)}
          confirmLabel="添加"
          confirmDisabled={addingStep}
          onConfirm={() => void addDialogStep()}
          onCancel={() => setAddOpen(false)}
          onBackdrop={backdrop(() => setAddOpen(false))}
          onBoxClick={closeStepMenu}
        />
      )}

      {editedStep && (
        <StepDialog
          heading="修改步骤"
          content={stepContent}
          onContentChange={setStepContent}
          start={editedStep.start_time}
          end={editedStep.end_time}
          onStartChange={(start_time) => setEditedStep((step) => (step ? { ...step, start_time } : step))}
          onEndChange={(end_time) => setEditedStep((step) => (step ? { ...step, end_time } : step))}
          description={stepDescription}
          onDescriptionChange={setStepDescription}
          {...description(rules.stepDescriptionPlaceholder)}
          confirmLabel="保存"
          confirmDisabled={savingStep}
          onConfirm={() => void saveStep()}
          onCancel={() => setEditedStep(null)}
          onBackdrop={backdrop(() => setEditedStep(null))}
          onBoxClick={closeStepMenu}
        />
      )}

      {confirmation && (
        <DeleteConfirm text={confirmation.text} onConfirm={confirmation.run} onClose={() => setConfirmation(null)} />
      )}
    </>
  );

  return {
    openNewTask,
    closeNewTask,
    newTaskOpen: newOpen,
    openEditTask,
    openEditStoredStep,
    changeStepStatus,
    deleteStep,
    deleteTask,
    taskOrStepDialogOpen,
    closeTaskAndStepDialogs,
    elements,
  };
}
