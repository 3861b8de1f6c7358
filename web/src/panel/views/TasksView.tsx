import { useCallback, useEffect, useMemo, useState, type MouseEvent } from 'react';
import { apiAddStep, apiUpdateTaskStatus } from '../../shared/commandClient';
import { useSettingsOnceAtMount } from '../../shared/settings';
import type { StepStatus, Task } from '../../shared/types';
import { defaultTaskTimes, isBlank } from '../dialogs/records';
import { reportFailedChange } from '../failedChange';
import { StatusMenu } from '../dialogs/StatusMenu';
import { TaskAndStepDialogs } from '../dialogs/TaskAndStepDialogs';
import { useTaskDialogs } from '../dialogs/useTaskDialogs';
import { useMoreWhenNear } from '../useMoreWhenNear';
import { FloatingButtons } from './tasks/FloatingButtons';
import { TaskCard } from './tasks/TaskCard';
import { toInputTime } from './tasks/taskTimes';
import { useCollapsedCards } from './tasks/useCollapsedCards';
import { useTaskMenus } from './tasks/useTaskMenus';
import { visibleTasks } from './tasks/visibleTasks';
import './tasks/tasks.css';

export interface TasksViewProps {
  tasks: Task[];
  onRefresh: () => Promise<void>;
}

const TASK_DESCRIPTION_PLACEHOLDER = '输入任务描述（可选，支持 Markdown）...';
const STEP_DESCRIPTION_PLACEHOLDER = '输入步骤描述（可选，支持 Markdown）...';

// Cards enter the page a batch at a time as the list is scrolled toward its end.
export const CARD_BATCH = 20;

export function TasksView({ tasks, onRefresh }: TasksViewProps) {
  const { collapsed, clickTitle, cancelToggles } = useCollapsedCards();
  const [showCompleted, setShowCompleted] = useState(false);
  const [titleStrikethrough, setTitleStrikethrough] = useState(true);
  const [stepStrikethrough, setStepStrikethrough] = useState(true);
  const { cardMenu, setCardMenu, taskMenu, setTaskMenu, stepMenu, setStepMenu, moreOpen, setMoreOpen } = useTaskMenus();
  const [cardLimit, setCardLimit] = useState(CARD_BATCH);

  useSettingsOnceAtMount((stored) => {
    setShowCompleted(Boolean(stored.show_completed));
    setTitleStrikethrough(stored.task_title_strikethrough ?? true);
    setStepStrikethrough(stored.step_strikethrough ?? true);
  });

  const openStepMenu = (taskId: string, stepId: string | number, event: MouseEvent) =>
    setStepMenu({ taskId, stepId, x: event.clientX, y: event.clientY });
  const closeStepMenu = useCallback(() => setStepMenu(null), [setStepMenu]);

  const dialogs = useTaskDialogs({
    checkNewTask: true,
    plainDescriptions: false,
    taskDescriptionPlaceholder: TASK_DESCRIPTION_PLACEHOLDER,
    stepDescriptionPlaceholder: STEP_DESCRIPTION_PLACEHOLDER,
    timesAfterCreation: defaultTaskTimes,
    fieldTime: toInputTime,
    alertFailures: true,
    refetchAddedStep: false,
    deleteButton: (onDelete) => (
      <button className="modal-delete-btn" title="删除任务" onClick={onDelete}>
        删除
      </button>
    ),
    openStepMenu,
    closeStepMenu,
    onRefresh,
  });
  const { newTaskOpen, closeNewTask, deleteTask, changeStepStatus, deleteStep } = dialogs;

  useEffect(() => {
    if (!newTaskOpen) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') closeNewTask();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [newTaskOpen, closeNewTask]);

  // ---- the view's own handlers ----

  const changeTaskStatus = async (taskId: string, status: StepStatus) => {
    try {
      await apiUpdateTaskStatus(taskId, status);
      void onRefresh();
    } catch (error) {
      reportFailedChange('Failed to update task status:', error, onRefresh);
    }
  };

  // A card's step keeps its content as typed.
  const addCardStep = async (taskId: string, content: string, start: string, end: string, description: string) => {
    if (isBlank(content)) return;
    try {
      await apiAddStep(taskId, { content, start_time: start, end_time: end, description });
      void onRefresh();
    } catch (error) {
      reportFailedChange('Failed to add step:', error, onRefresh);
    }
  };

  const doubleClickTitle = (task: Task) => {
    cancelToggles(task.id);
    dialogs.openEditTask(task);
  };

  // ---- rendering ----

  const shown = useMemo(() => visibleTasks(tasks, showCompleted), [tasks, showCompleted]);
  const cards = shown.length > cardLimit ? shown.slice(0, cardLimit) : shown;
  const hasMore = cards.length < shown.length;

  const moreMarker = useMoreWhenNear(hasMore, cardLimit, () => setCardLimit((limit) => limit + CARD_BATCH));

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
          {cards.map((task) => (
            <TaskCard
              key={task.id}
              task={task}
              collapsed={collapsed.has(task.id)}
              titleStrikethrough={titleStrikethrough}
              stepStrikethrough={stepStrikethrough}
              menuOpen={cardMenu === task.id}
              onClickTitle={clickTitle}
              onDoubleClickTitle={doubleClickTitle}
              onToggleMenu={(taskId) => setCardMenu((open) => (open === taskId ? null : taskId))}
              onOpenTaskStatusMenu={(taskId, event) => {
                setCardMenu(null);
                setTaskMenu({ taskId, x: event.clientX, y: event.clientY });
              }}
              onDeleteTask={(taskId) => {
                setCardMenu(null);
                void deleteTask(taskId);
              }}
              onOpenStepStatusMenu={openStepMenu}
              onEditStep={(owner, step) => dialogs.openEditStoredStep(owner.id, step)}
              onDeleteStep={(taskId, stepId) => void deleteStep(taskId, stepId)}
              onAddStep={(...args) => void addCardStep(...args)}
            />
          ))}
          {hasMore && <div ref={moreMarker} className="tasks-more" />}
        </div>
      )}

      <FloatingButtons
        tasks={tasks}
        moreOpen={moreOpen}
        onToggleMore={() => setMoreOpen((open) => !open)}
        onCloseMore={() => setMoreOpen(false)}
        onAdd={() => dialogs.openNewTask(defaultTaskTimes())}
      />

      <TaskAndStepDialogs dialogs={dialogs} />

      {taskMenu && (
        <StatusMenu
          className="status-menu task-status-menu"
          left={taskMenu.x - 100}
          top={taskMenu.y + 24}
          anchor={taskMenu}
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
          anchor={stepMenu}
          onChoose={(status) => {
            setStepMenu(null);
            void changeStepStatus(stepMenu.taskId, stepMenu.stepId, status);
          }}
        />
      )}
    </div>
  );
}
