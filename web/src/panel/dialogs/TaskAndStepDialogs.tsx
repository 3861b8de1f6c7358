// The open task and step dialogs of a view and its delete confirmation. The commands in flight are
// counted here, where the dialogs come and go, so a dialog closed and opened again still waits for them.
import { DELETE_STEP_TEXT, DELETE_TASK_TEXT, DeleteConfirm } from './DeleteConfirm';
import { DialogSteps } from './DialogSteps';
import { NEW_TASK_ID, isBlank, workingDay } from './records';
import { StepDialog } from './StepDialog';
import { addStep, createTask, saveStep, saveTask } from './taskChanges';
import type { Deletion, StepDialogKey, StepDraft, StepDraftChange } from './taskDialogsState';
import { TaskDialog } from './TaskDialog';
import { useInFlight } from './useInFlight';
import type { TaskDialogs } from './useTaskDialogs';

export function TaskAndStepDialogs({ dialogs }: { dialogs: TaskDialogs }) {
  const { state, dispatch, rules } = dialogs;
  const { newTask, editedTask, editedStep, addedStep, deletion } = state;
  const { openStepMenu, closeStepMenu } = rules;
  const changes = { rules, dispatch };
  const [creating, runCreate] = useInFlight();
  const [savingTask, runSaveTask] = useInFlight();
  const [savingStep, runSaveStep] = useInFlight();
  const [addingStep, runAddStep] = useInFlight();

  // Today's working day, whatever day the task is on.
  const openAddStep = () => dispatch({ type: 'openAddStep', times: workingDay() });
  const askDeletion = (what: Deletion) => dispatch({ type: 'askDeletion', deletion: what });
  const runDeletion = (what: Deletion) => {
    if (what.of === 'task') void dialogs.deleteTask(what.taskId);
    else if (what.of === 'step') void dialogs.deleteStep(what.taskId, what.stepId);
    else dispatch({ type: 'dropPendingStep', index: what.index });
  };

  const backdrop = (close: () => void) => () => {
    close();
    closeStepMenu();
  };
  const description = (placeholder: string) => ({
    descriptionPlaceholder: placeholder,
    plainDescription: rules.plainDescriptions,
  });
  const stepFields = (dialog: StepDialogKey, draft: StepDraft) => {
    const change = (fields: StepDraftChange) => dispatch({ type: 'changeStepDraft', dialog, change: fields });
    return {
      content: draft.content,
      onContentChange: (content: string) => change({ content }),
      start: draft.times.start,
      end: draft.times.end,
      onStartChange: (start: string) => change({ start }),
      onEndChange: (end: string) => change({ end }),
      description: draft.description,
      onDescriptionChange: (text: string) => change({ description: text }),
      ...description(rules.stepDescriptionPlaceholder),
    };
  };

  return (
    <>
      {newTask.open && (
        <TaskDialog
          heading="新建任务"
          title={newTask.title}
          onTitleChange={(title) => dispatch({ type: 'changeNewTask', change: { title } })}
          timeRowClass="time-row"
          start={newTask.times.start}
          end={newTask.times.end}
          onStartChange={(start) => dispatch({ type: 'changeNewTask', change: { start } })}
          onEndChange={(end) => dispatch({ type: 'changeNewTask', change: { end } })}
          checkTimes={rules.checkNewTask}
          description={newTask.description}
          onDescriptionChange={(text) => dispatch({ type: 'changeNewTask', change: { description: text } })}
          {...description(rules.taskDescriptionPlaceholder)}
          steps={
            <DialogSteps
              entries={newTask.steps.map((step, index) => ({ key: String(index), ...step }))}
              onMark={(index, event) => openStepMenu(NEW_TASK_ID, index, event)}
              openOn="click"
              onOpen={(index) => dispatch({ type: 'openEditPendingStep', index })}
              onDelete={(index) => askDeletion({ of: 'pendingStep', index })}
            />
          }
          onAddStep={openAddStep}
          confirmLabel="创建"
          confirmDisabled={creating || (rules.checkNewTask && isBlank(newTask.title))}
          onConfirm={() => void runCreate(() => createTask(changes, newTask))}
          onCancel={() => dispatch({ type: 'cancelNewTask' })}
          onBackdrop={backdrop(dialogs.closeNewTask)}
          onBoxClick={closeStepMenu}
        />
      )}

      {editedTask && (
        <TaskDialog
          heading="修改任务"
          headerAction={rules.deleteButton(() => dispatch({ type: 'askDeleteEditedTask' }))}
          titlePrefix={rules.titlePrefix?.(editedTask.taskId)}
          title={editedTask.title}
          onTitleChange={(title) => dispatch({ type: 'changeEditedTask', change: { title } })}
          timeRowClass="modal-time-row"
          start={editedTask.start_time}
          end={editedTask.end_time}
          onStartChange={(start_time) => dispatch({ type: 'changeEditedTask', change: { start_time } })}
          onEndChange={(end_time) => dispatch({ type: 'changeEditedTask', change: { end_time } })}
          description={editedTask.description}
          onDescriptionChange={(text) => dispatch({ type: 'changeEditedTask', change: { description: text } })}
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
                if (step) dialogs.openEditStoredStep(editedTask.taskId, step);
              }}
              onDelete={(index) => {
                const step = editedTask.steps[index];
                if (step) askDeletion({ of: 'step', taskId: editedTask.taskId, stepId: step.id });
              }}
            />
          }
          onAddStep={openAddStep}
          confirmLabel="保存"
          confirmDisabled={savingTask}
          onConfirm={() => void runSaveTask(() => saveTask(changes, editedTask))}
          onCancel={() => dispatch({ type: 'closeEditTask' })}
          onBackdrop={backdrop(() => dispatch({ type: 'closeEditTask' }))}
          onBoxClick={closeStepMenu}
        />
      )}

      {addedStep && (
        <StepDialog
          heading="添加步骤"
          {...stepFields('addedStep', addedStep)}
          confirmLabel="添加"
          confirmDisabled={addingStep}
          onConfirm={() => void runAddStep(() => addStep(changes, addedStep, editedTask))}
          onCancel={() => dispatch({ type: 'closeAddStep' })}
          onBackdrop={backdrop(() => dispatch({ type: 'closeAddStep' }))}
          onBoxClick={closeStepMenu}
        />
      )}

      {editedStep && (
        <StepDialog
          heading="修改步骤"
          {...stepFields('editedStep', editedStep)}
          confirmLabel="保存"
          confirmDisabled={savingStep}
          onConfirm={() => void runSaveStep(() => saveStep(changes, editedStep))}
          onCancel={() => dispatch({ type: 'closeEditStep' })}
          onBackdrop={backdrop(() => dispatch({ type: 'closeEditStep' }))}
          onBoxClick={closeStepMenu}
        />
      )}

      {deletion && (
        <DeleteConfirm
          text={deletion.of === 'task' ? DELETE_TASK_TEXT : DELETE_STEP_TEXT}
          onConfirm={() => runDeletion(deletion)}
          onClose={() => dispatch({ type: 'closeDeletion' })}
        />
      )}
    </>
  );
}
