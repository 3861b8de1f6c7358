import { useCallback, useEffect, useState, type MouseEvent } from 'react';
import {
  apiAddStep,
  apiDeleteStep,
  apiDeleteTask,
  apiExportTasksMarkdown,
  apiUpdateStepStatus,
  apiUpdateTaskStatus,
} from '../../shared/commandClient';
import { useSettings } from '../../shared/settings';
import type { Step, StepStatus, Task } from '../../shared/types';
import { DELETE_STEP_TEXT, DELETE_TASK_TEXT, DeleteConfirm } from '../dialogs/DeleteConfirm';
import { DialogSteps } from '../dialogs/DialogSteps';
import {
  NEW_TASK_ID,
  defaultTaskTimes,
  isBlank,
  workingDay,
  type EditedStep,
  type EditedTask,
  type PendingStep,
} from '../dialogs/records';
import { createTaskWithSteps, saveStepFields, saveTaskFields } from '../dialogs/sequences';
import { StatusMenu } from '../dialogs/StatusMenu';
import { StepDialog } from '../dialogs/StepDialog';
import { TaskDialog } from '../dialogs/TaskDialog';
import { useInFlight } from '../dialogs/useInFlight';
import { TaskCard } from './tasks/TaskCard';
import { toInputTime } from './tasks/taskTimes';
import { visibleTasks } from './tasks/visibleTasks';
import { WeeklyReport } from './tasks/WeeklyReport';
import './tasks/tasks.css';

export interface TasksViewProps {
  tasks: Task[];
  onRefresh: () => Promise<void>;
}

interface MenuPoint {
  x: number;
  y: number;
}
type TaskMenu = MenuPoint & { taskId: string };
// For a pending step the task id is NEW_TASK_ID and the step id its index.
type StepMenu = MenuPoint & { taskId: string; stepId: string | number };
interface Confirmation {
  text: string;
  run: () => void;
}

const TASK_DESCRIPTION_PLACEHOLDER = '输入任务描述（可选，支持 Markdown）...';
const STEP_DESCRIPTION_PLACEHOLDER = '输入步骤描述（可选，支持 Markdown）...';

// Clicks here leave the menus open; any other click in the page closes them all.
const KEEPS_MENUS_OPEN = '.task-menu-wrap, .floating-more-wrap, .task-status-menu';

export function TasksView({ tasks, onRefresh }: TasksViewProps) {
  const settings = useSettings();
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [showCompleted, setShowCompleted] = useState(false);
  const [titleStrikethrough, setTitleStrikethrough] = useState(true);
  const [stepStrikethrough, setStepStrikethrough] = useState(true);
  const [cardMenu, setCardMenu] = useState<string | null>(null);
  const [taskMenu, setTaskMenu] = useState<TaskMenu | null>(null);
  const [stepMenu, setStepMenu] = useState<StepMenu | null>(null);
  const [moreOpen, setMoreOpen] = useState(false);
  const [reportOpen, setReportOpen] = useState(false);

  const [newOpen, setNewOpen] = useState(false);
  const [newTitle, setNewTitle] = useState('');
  const [newTimes, setNewTimes] = useState(() => defaultTaskTimes());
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

  useEffect(() => {
    void Promise.all([settings.getCollapsedTasks(), settings.getExpandAllTasks()]).then(([stored, expandAll]) => {
      setCollapsed(new Set(expandAll ? [] : (stored ?? [])));
    });
    void settings.getShowCompleted().then((value) => setShowCompleted(Boolean(value)));
    void settings.getTaskTitleStrikethrough().then((value) => setTitleStrikethrough(value ?? true));
    void settings.getStepStrikethrough().then((value) => setStepStrikethrough(value ?? true));
  }, [settings]);

  const closeMenus = useCallback(() => {
    setCardMenu(null);
    setTaskMenu(null);
    setStepMenu(null);
    setMoreOpen(false);
  }, []);

  useEffect(() => {
    // By the path the click took: the view may have redrawn before this listener runs and taken the
    // clicked item, such as 修改状态 of a card menu, out of the page.
    const onClick = (event: globalThis.MouseEvent) => {
      if (event.composedPath().some((node) => node instanceof Element && node.matches(KEEPS_MENUS_OPEN))) return;
      closeMenus();
    };
    document.addEventListener('click', onClick);
    return () => document.removeEventListener('click', onClick);
  }, [closeMenus]);

  useEffect(() => {
    if (!newOpen) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setNewOpen(false);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [newOpen]);

  // ---- the view's handlers, shared with its dialogs ----

  const changeTaskStatus = async (taskId: string, status: StepStatus) => {
    try {
      await apiUpdateTaskStatus(taskId, status);
      void onRefresh();
    } catch (error) {
      console.error('Failed to update task status:', error);
    }
  };

  const deleteTask = async (taskId: string) => {
    try {
      await apiDeleteTask(taskId);
      void onRefresh();
    } catch (error) {
      console.error('Failed to delete task:', error);
    }
  };

  const updateEditedSteps = (taskId: string, change: (steps: Step[]) => Step[]) =>
    setEditedTask((task) => (task && task.taskId === taskId ? { ...task, steps: change(task.steps) } : task));

  const changeStepStatus = async (taskId: string, stepId: string | number, status: StepStatus) => {
    if (taskId === NEW_TASK_ID) {
      setPendingSteps((steps) => steps.map((step, index) => (index === stepId ? { ...step, status } : step)));
      return;
    }
    const id = String(stepId);
    const former = editedTask?.taskId === taskId ? editedTask.steps.find((step) => step.id === id)?.status : undefined;
    const setEditedStatus = (next: StepStatus) =>
      updateEditedSteps(taskId, (steps) => steps.map((step) => (step.id === id ? { ...step, status: next } : step)));
    if (former !== undefined) setEditedStatus(status);
    try {
      await apiUpdateStepStatus(taskId, id, status);
      void onRefresh();
    } catch (error) {
      console.error('Failed to update step status:', error);
      if (former !== undefined) setEditedStatus(former);
      window.alert('更新步骤状态失败，请重试');
    }
  };

  const deleteStep = async (taskId: string, stepId: string) => {
    try {
      await apiDeleteStep(taskId, stepId);
      updateEditedSteps(taskId, (steps) => steps.filter((step) => step.id !== stepId));
      void onRefresh();
    } catch (error) {
      console.error('Failed to delete step:', error);
      window.alert('删除步骤失败，请重试');
    }
  };

  // A card's step keeps its content as typed.
  const addCardStep = async (taskId: string, content: string, start: string, end: string, description: string) => {
    if (isBlank(content)) return;
    try {
      await apiAddStep(taskId, { content, start_time: start, end_time: end, description });
      void onRefresh();
    } catch (error) {
      console.error('Failed to add step:', error);
    }
  };

  const exportTasks = () => {
    setMoreOpen(false);
    apiExportTasksMarkdown().catch((error) => console.error('Failed to export tasks:', error));
  };

  const toggleCollapsed = (taskId: string) => {
    setCollapsed((current) => {
      const next = new Set(current);
      if (!next.delete(taskId)) next.add(taskId);
      return next;
    });
    void settings.toggleCollapsedTask(taskId);
  };

  const openStepMenu = (taskId: string, stepId: string | number, event: MouseEvent) =>
    setStepMenu({ taskId, stepId, x: event.clientX, y: event.clientY });

  // ---- new task ----

  const openNewTask = () => {
    setNewTimes(defaultTaskTimes());
    setNewDescription('');
    setPendingSteps([]);
    setCreatedTaskId(null);
    setNewOpen(true);
  };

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
        console.error('Failed to create task:', error);
        return;
      }
      setNewTitle('');
      setNewDescription('');
      setNewTimes(defaultTaskTimes());
      setPendingSteps([]);
      setCreatedTaskId(null);
      setNewOpen(false);
      void onRefresh();
    });

  // ---- edit task ----

  const openEditTask = (task: Task) =>
    setEditedTask({
      taskId: task.id,
      title: task.title,
      description: task.description,
      start_time: toInputTime(task.start_time, '09:00'),
      end_time: toInputTime(task.end_time, '18:00'),
      steps: task.steps,
    });

  const changeEdited = (change: Partial<EditedTask>) => setEditedTask((task) => (task ? { ...task, ...change } : task));

  const saveTask = () =>
    runSaveTask(async () => {
      if (!editedTask || isBlank(editedTask.title)) return;
      try {
        await saveTaskFields(editedTask);
      } catch (error) {
        console.error('Failed to update task:', error);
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
        start_time: toInputTime(step.start_time, '09:00'),
        end_time: toInputTime(step.end_time, '18:00'),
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
        console.error('Failed to update step content:', error);
        return;
      }
      setEditedStep(null);
      updateEditedSteps(taskId, (steps) =>
        steps.map((step) =>
          step.id === id
            ? { ...step, content: stepContent, description: stepDescription, start_time: start, end_time: end }
            : step,
        ),
      );
      void onRefresh();
    });

  const openAddStep = () => {
    setAddContent('');
    setAddDescription('');
    setAddTimes(workingDay());
    setAddOpen(true);
  };

  const addDialogStep = () => {
    if (isBlank(addContent)) return;
    const content = addContent.trim();
    const { start, end } = addTimes;
    const task = editedTask;
    if (task) {
      apiAddStep(task.taskId, { content, start_time: start, end_time: end, description: addDescription }).then(
        (step) => {
          updateEditedSteps(task.taskId, (steps) => [...steps, step]);
          void onRefresh();
        },
        (error) => {
          console.error('Failed to add step:', error);
          window.alert('添加步骤失败，请重试');
        },
      );
    } else {
      setPendingSteps((steps) => [
        ...steps,
        { content, status: 'Pending', startTime: start, endTime: end, description: addDescription },
      ]);
    }
    setAddOpen(false);
    setAddContent('');
    setAddDescription('');
  };

  // ---- rendering ----

  const shown = visibleTasks(tasks, showCompleted);
  const closeStepMenu = () => setStepMenu(null);
  const backdrop = (close: () => void) => () => {
    close();
    closeStepMenu();
  };

  return (
    <div className="tasks-view">
      {shown.length === 0 ? (
        <div className="empty-state">
          <div className="empty-icon">📋</div>
          <p>暂无任务</p>
          <p className="empty-hint">点击上方 + 创建新任务</p>
        </div>
      ) : (
        <div className="tasks-list">
          {shown.map((task) => (
            <TaskCard
              key={task.id}
              task={task}
              collapsed={collapsed.has(task.id)}
              titleStrikethrough={titleStrikethrough}
              stepStrikethrough={stepStrikethrough}
              menuOpen={cardMenu === task.id}
              onToggleCollapsed={toggleCollapsed}
              onEditTask={openEditTask}
              onToggleMenu={(taskId) => setCardMenu((open) => (open === taskId ? null : taskId))}
              onOpenTaskStatusMenu={(taskId, event) => {
                setCardMenu(null);
                setTaskMenu({ taskId, x: event.clientX - 100, y: event.clientY + 24 });
              }}
              onDeleteTask={(taskId) => {
                setCardMenu(null);
                void deleteTask(taskId);
              }}
              onOpenStepStatusMenu={openStepMenu}
              onEditStep={(owner, step) => openEditStoredStep(owner.id, step)}
              onDeleteStep={(taskId, stepId) => void deleteStep(taskId, stepId)}
              onAddStep={(...args) => void addCardStep(...args)}
            />
          ))}
        </div>
      )}

      <div className="floating-buttons">
        <div className="floating-button-group">
          <div className="more-menu-wrap floating-more-wrap">
            <button className="floating-more-btn more-btn" title="更多" onClick={() => setMoreOpen((open) => !open)}>
              ⋮
            </button>
            {moreOpen && (
              <div className="more-dropdown floating-dropdown">
                <div className="more-dropdown-item" onClick={exportTasks}>
                  💾 导出
                </div>
                <div
                  className="more-dropdown-item"
                  onClick={() => {
                    setMoreOpen(false);
                    setReportOpen(true);
                  }}
                >
                  📊 周报告
                </div>
              </div>
            )}
          </div>
          <button className="floating-add-btn add-btn" onClick={openNewTask}>
            +
          </button>
        </div>
      </div>

      {reportOpen && <WeeklyReport tasks={tasks} onClose={() => setReportOpen(false)} />}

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
          checkTimes
          description={newDescription}
          onDescriptionChange={setNewDescription}
          descriptionPlaceholder={TASK_DESCRIPTION_PLACEHOLDER}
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
          confirmDisabled={creating || isBlank(newTitle)}
          onConfirm={() => void createTask()}
          onCancel={cancelNewTask}
          onBackdrop={backdrop(() => setNewOpen(false))}
          onBoxClick={closeStepMenu}
        />
      )}

      {editedTask && (
        <TaskDialog
          heading="修改任务"
          headerAction={
            <button className="modal-delete-btn" title="删除任务" onClick={askDeleteEditedTask}>
              删除
            </button>
          }
          title={editedTask.title}
          onTitleChange={(title) => changeEdited({ title })}
          timeRowClass="modal-time-row"
          start={editedTask.start_time}
          end={editedTask.end_time}
          onStartChange={(start_time) => changeEdited({ start_time })}
          onEndChange={(end_time) => changeEdited({ end_time })}
          description={editedTask.description}
          onDescriptionChange={(description) => changeEdited({ description })}
          descriptionPlaceholder={TASK_DESCRIPTION_PLACEHOLDER}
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
          descriptionPlaceholder={STEP_DESCRIPTION_PLACEHOLDER}
          confirmLabel="添加"
          onConfirm={addDialogStep}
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
          descriptionPlaceholder={STEP_DESCRIPTION_PLACEHOLDER}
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

      {taskMenu && (
        <StatusMenu
          className="status-menu task-status-menu"
          left={taskMenu.x}
          top={taskMenu.y}
          onChoose={(status) => {
            setTaskMenu(null);
            void changeTaskStatus(taskMenu.taskId, status);
          }}
        />
      )}

      {stepMenu && (
        <StatusMenu
          className="status-menu"
          left={stepMenu.x}
          top={stepMenu.y}
          onChoose={(status) => {
            setStepMenu(null);
            void changeStepStatus(stepMenu.taskId, stepMenu.stepId, status);
          }}
        />
      )}
    </div>
  );
}
