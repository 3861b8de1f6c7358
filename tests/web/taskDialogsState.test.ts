import { describe, expect, it } from 'vitest';
import { NEW_TASK_ID, type EditedTask, type PendingStep } from '../../web/src/panel/dialogs/records';
import {
  initialTaskDialogs,
  taskDialogsReducer,
  taskOrStepDialogOpen,
  type TaskDialogsAction,
  type TaskDialogsState,
} from '../../web/src/panel/dialogs/taskDialogsState';
import { makeStep } from './fixtures';

const MONDAY = { start: '2026-03-09T09:00', end: '2026-03-09T18:00' };
const TUESDAY = { start: '2026-03-10T09:00', end: '2026-03-10T18:00' };
const FIELDS = { content: '改', description: '说明', start: '2026-03-10T10:00', end: '2026-03-10T11:00' };

const pending = (content: string, storedId?: string): PendingStep => ({
  content,
  status: 'Pending',
  startTime: MONDAY.start,
  endTime: MONDAY.end,
  description: '',
  ...(storedId === undefined ? {} : { storedId }),
});
const edited = (taskId: string, steps = [makeStep({ id: 's1' }), makeStep({ id: 's2' })]): EditedTask => ({
  taskId,
  title: '任务',
  description: '',
  start_time: MONDAY.start,
  end_time: MONDAY.end,
  steps,
});
const closed = initialTaskDialogs(MONDAY);
const state = (patch: Partial<TaskDialogsState>, newTask: Partial<TaskDialogsState['newTask']> = {}) => ({
  ...closed,
  ...patch,
  newTask: { ...closed.newTask, ...newTask },
});

// A draft as the user leaves it: a title typed, a step added, a creation that stored the task and failed.
const draft = {
  open: true,
  title: '周会',
  description: '议程',
  steps: [pending('a', 's9'), pending('b')],
  createdTaskId: 't9',
};
const twin = pending('same');
const twins = [pending('same'), twin];

describe('task dialogs state', () => {
  it.each<[string, TaskDialogsState, TaskDialogsAction, TaskDialogsState]>([
    [
      'opening the new-task dialog keeps the title typed before and starts the rest afresh',
      state({}, { ...draft, open: false }),
      { type: 'openNewTask', times: TUESDAY },
      state({}, { open: true, title: '周会', times: TUESDAY, description: '', steps: [], createdTaskId: null }),
    ],
    [
      'Escape and the backdrop close the new-task dialog and keep its draft',
      state({}, draft),
      { type: 'closeNewTask' },
      state({}, { ...draft, open: false }),
    ],
    [
      '取消 drops the pending steps and the task a failed creation stored',
      state({}, draft),
      { type: 'cancelNewTask' },
      state({}, { ...draft, open: false, steps: [], createdTaskId: null }),
    ],
    [
      'a changed start keeps the end',
      state({}, draft),
      { type: 'changeNewTask', change: { start: TUESDAY.start } },
      state({}, { ...draft, times: { start: TUESDAY.start, end: MONDAY.end } }),
    ],
    [
      'a creation empties the dialog and closes it, with the times for the next one',
      state({}, draft),
      { type: 'newTaskCreated', times: TUESDAY },
      state({}, { times: TUESDAY }),
    ],
    [
      "a changed end of the edit-step dialog keeps its start, and the add-step dialog's draft",
      state({
        editedStep: { taskId: 't1', stepId: 's1', content: 'c', description: '', times: MONDAY },
        addedStep: { content: 'a', description: '', times: MONDAY },
      }),
      { type: 'changeStepDraft', dialog: 'editedStep', change: { end: TUESDAY.end } },
      state({
        editedStep: {
          taskId: 't1',
          stepId: 's1',
          content: 'c',
          description: '',
          times: { ...MONDAY, end: TUESDAY.end },
        },
        addedStep: { content: 'a', description: '', times: MONDAY },
      }),
    ],
    [
      'a stored pending step is marked by identity, not by equal content',
      state({}, { steps: twins }),
      { type: 'pendingStepStored', step: twin, stepId: 's5' },
      state({}, { steps: [pending('same'), pending('same', 's5')] }),
    ],
    [
      'a pending step opens in the edit-step dialog by its index',
      state({}, { steps: [pending('a'), { ...pending('b'), description: 'B' }] }),
      { type: 'openEditPendingStep', index: 1 },
      state(
        {
          editedStep: { taskId: NEW_TASK_ID, stepId: 1, content: 'b', description: 'B', times: MONDAY },
        },
        { steps: [pending('a'), { ...pending('b'), description: 'B' }] },
      ),
    ],
    [
      'a saved pending step takes the fields and closes the edit-step dialog',
      state(
        { editedStep: { taskId: NEW_TASK_ID, stepId: 0, content: '', description: '', times: MONDAY } },
        { steps: [pending('a', 's9'), pending('b')] },
      ),
      { type: 'savePendingStep', index: 0, fields: FIELDS },
      state(
        {},
        {
          steps: [
            { ...pending('a', 's9'), content: '改', description: '说明', startTime: FIELDS.start, endTime: FIELDS.end },
            pending('b'),
          ],
        },
      ),
    ],
    [
      'a saved stored step shows in the edit dialog of its task and closes the edit-step dialog',
      state({
        editedTask: edited('t1'),
        editedStep: { taskId: 't1', stepId: 's2', content: '', description: '', times: MONDAY },
      }),
      { type: 'showStepSaved', taskId: 't1', stepId: 's2', fields: FIELDS },
      state({
        editedTask: edited('t1', [
          makeStep({ id: 's1' }),
          makeStep({ id: 's2', content: '改', description: '说明', start_time: FIELDS.start, end_time: FIELDS.end }),
        ]),
      }),
    ],
    [
      'a saved step of another task closes the edit-step dialog alone',
      state({
        editedTask: edited('t2'),
        editedStep: { taskId: 't1', stepId: 's2', content: '', description: '', times: MONDAY },
      }),
      { type: 'showStepSaved', taskId: 't1', stepId: 's2', fields: FIELDS },
      state({ editedTask: edited('t2') }),
    ],
    [
      'a deleted step leaves the edit dialog of its task',
      state({ editedTask: edited('t1') }),
      { type: 'dropStep', taskId: 't1', stepId: 's1' },
      state({ editedTask: edited('t1', [makeStep({ id: 's2' })]) }),
    ],
    [
      "a step's new status shows in the edit dialog of its task",
      state({ editedTask: edited('t1') }),
      { type: 'showStepStatus', taskId: 't1', stepId: 's2', status: 'Completed' },
      state({ editedTask: edited('t1', [makeStep({ id: 's1' }), makeStep({ id: 's2', status: 'Completed' })]) }),
    ],
    [
      'the edit dialog gives way to the confirmation of its task deletion',
      state({ editedTask: edited('t1') }),
      { type: 'askDeleteEditedTask' },
      state({ deletion: { of: 'task', taskId: 't1' } }),
    ],
    [
      'closing the task and step dialogs keeps the confirmation and the new-task draft',
      state(
        {
          editedTask: edited('t1'),
          editedStep: { taskId: 't1', stepId: 's1', content: '', description: '', times: MONDAY },
          addedStep: { content: 'c', description: '', times: MONDAY },
          deletion: { of: 'step', taskId: 't1', stepId: 's1' },
        },
        draft,
      ),
      { type: 'closeTaskAndStepDialogs' },
      state({ deletion: { of: 'step', taskId: 't1', stepId: 's1' } }, { ...draft, open: false }),
    ],
  ])('%s', (_case, before, action, after) => {
    expect(taskDialogsReducer(before, action)).toEqual(after);
  });

  // The same state object, so that React renders nothing.
  it.each<[string, TaskDialogsState, TaskDialogsAction]>([
    [
      'a step change of a task the edit dialog does not show',
      state({ editedTask: edited('t2') }),
      { type: 'dropStep', taskId: 't1', stepId: 's1' },
    ],
    ['fresh steps with no edit dialog open', closed, { type: 'showSteps', taskId: 't1', steps: [] }],
    [
      'an added step with no edit dialog open',
      closed,
      { type: 'showStepAdded', taskId: 't1', step: makeStep({ id: 's' }) },
    ],
    [
      'a pending step past the end of the list',
      state({}, { steps: [pending('a')] }),
      { type: 'openEditPendingStep', index: 1 },
    ],
    ['a deletion asked with no edit dialog open', closed, { type: 'askDeleteEditedTask' }],
    ['typing in a closed edit dialog', closed, { type: 'changeEditedTask', change: { title: 'x' } }],
    [
      'typing in a closed add-step dialog',
      state({ editedStep: { taskId: 't1', stepId: 's1', content: '', description: '', times: MONDAY } }),
      { type: 'changeStepDraft', dialog: 'addedStep', change: { content: 'x' } },
    ],
  ])('leaves the state as it is for %s', (_case, before, action) => {
    expect(taskDialogsReducer(before, action)).toBe(before);
  });

  it.each<[string, TaskDialogsState, boolean]>([
    ['none', state({ deletion: { of: 'task', taskId: 't1' } }, { ...draft, open: false }), false],
    ['the new-task dialog', state({}, { open: true }), true],
    ['the edit dialog', state({ editedTask: edited('t1') }), true],
    ['the add-step dialog', state({ addedStep: { content: '', description: '', times: MONDAY } }), true],
  ])('counts as a task or step dialog open: %s', (_case, shown, open) => {
    expect(taskOrStepDialogOpen(shown)).toBe(open);
  });
});
