import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { invoke } from '../../shared/bridge';
import { clampWeekCount, DEFAULT_WEEKS } from '../../shared/calendarWeeks';
import { apiUpdateTaskStatus } from '../../shared/commandClient';
import { roundCoordinate } from '../../shared/coordinates';
import { useSettings, useSettingsOnceAtMount } from '../../shared/settings';
import { statusDotClass, statusLabel } from '../../shared/status';
import type { Task, TaskStatus } from '../../shared/types';
import { CalendarGrid } from '../calendar/CalendarGrid';
import { CalendarNav } from '../calendar/CalendarNav';
import type { TaskPointer } from '../calendar/DayCell';
import { PointStatusMenu } from '../calendar/StatusMenu';
import { TaskPopover } from '../calendar/TaskPopover';
import { toCalendarInputTime } from '../calendar/times';
import { useHolidays } from '../calendar/useHolidays';
import { addDays, dateOfKey, dayKey, nextWeekCount, rangeLabel, weekRows } from '../calendar/weeks';
import { workingDay } from '../dialogs/records';
import type { StepMenuAt, TaskMenuAt } from '../dialogs/StatusMenu';
import { TaskAndStepDialogs } from '../dialogs/TaskAndStepDialogs';
import { useTaskDialogs } from '../dialogs/useTaskDialogs';
import { reportFailedChange } from '../failedChange';
import '../calendar/calendar.css';

export interface CalendarViewProps {
  tasks: Task[];
  onRefresh: () => Promise<void>;
}

interface Hover {
  task: Task;
  x: number;
  y: number;
}

export function CalendarView({ tasks, onRefresh }: CalendarViewProps) {
  const settings = useSettings();
  const [weekCount, setWeekCount] = useState(DEFAULT_WEEKS);
  const [weekOffset, setWeekOffset] = useState(0);
  const [selectedDate, setSelectedDate] = useState(() => new Date());
  const [hover, setHover] = useState<Hover | null>(null);
  const [sortOrder, setSortOrder] = useState('asc');
  const [completedLast, setCompletedLast] = useState(false);
  const [taskStrikethrough, setTaskStrikethrough] = useState(true);
  const [stepStrikethrough, setStepStrikethrough] = useState(true);
  const [taskMenu, setTaskMenu] = useState<TaskMenuAt | null>(null);
  const [stepMenu, setStepMenu] = useState<StepMenuAt | null>(null);
  const grid = useRef<HTMLDivElement>(null);

  useSettingsOnceAtMount((stored) => {
    setWeekCount(clampWeekCount(stored.calendar_weeks));
    setSortOrder(stored.calendar_sort_order);
    setCompletedLast(stored.calendar_completed_last);
    setTaskStrikethrough(stored.calendar_task_strikethrough);
    setStepStrikethrough(stored.calendar_step_strikethrough);
  });

  useEffect(() => {
    invoke('get_floatball_position')
      .then(([x, y]) =>
        invoke('panel_refresh', {
          tab: 'calendar',
          weeks: weekCount,
          floatballX: roundCoordinate(x),
          floatballY: roundCoordinate(y),
        }),
      )
      .catch((error) => console.error(error));
  }, [weekCount]);

  const holidays = useHolidays();

  useEffect(() => {
    console.log('[Calendar] weekCount:', weekCount);
  }, [weekCount]);

  const closeTaskMenu = useCallback(() => setTaskMenu(null), []);

  const closeStepMenu = useCallback(() => setStepMenu(null), []);
  const dialogs = useTaskDialogs({
    checkNewTask: false,
    plainDescriptions: true,
    taskDescriptionPlaceholder: '输入任务描述（可选）...',
    stepDescriptionPlaceholder: '输入步骤描述（可选）...',
    timesAfterCreation: workingDay,
    fieldTime: toCalendarInputTime,
    alertFailures: false,
    refetchAddedStep: true,
    deleteButton: (onDelete) => (
      <div className="modal-header-actions">
        <button className="modal-delete-btn" title="删除任务" onClick={onDelete}>
          <span className="delete-btn-label">删除</span>
        </button>
      </div>
    ),
    // The task's dot as the panel's list has it now.
    titlePrefix: (taskId) => {
      const current = tasks.find((task) => task.id === taskId);
      return current ? (
        <span className={`task-status-dot ${statusDotClass(current)}`} title={statusLabel(current)} />
      ) : (
        <span className="task-status-dot none" />
      );
    },
    openStepMenu: (taskId, stepId, event) => setStepMenu({ taskId, stepId, x: event.clientX, y: event.clientY }),
    closeStepMenu,
    onRefresh,
  });
  const { openNewTask, openEditTask, closeTaskAndStepDialogs } = dialogs;

  // Escape closes the task and step dialogs and the task status menu together.
  const escapeCloses = taskMenu !== null || dialogs.taskOrStepDialogOpen;
  useEffect(() => {
    if (!escapeCloses) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      closeTaskAndStepDialogs();
      setTaskMenu(null);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [escapeCloses, closeTaskAndStepDialogs]);

  const moveWeeks = (weeks: number) => {
    setWeekOffset((offset) => offset + weeks);
    setSelectedDate((date) => addDays(date, 7 * weeks));
  };
  const goToToday = () => {
    setWeekOffset(0);
    setSelectedDate(new Date());
  };
  const cycleWeekCount = () => {
    const next = nextWeekCount(weekCount);
    setWeekCount(next);
    void settings.setCalendarWeeks(next);
  };

  const updateTaskStatus = async (taskId: string, status: TaskStatus) => {
    console.log('updateTaskStatus called:', taskId, status);
    try {
      console.log('calling apiUpdateTaskStatus...');
      await apiUpdateTaskStatus(taskId, status);
      console.log('apiUpdateTaskStatus completed, calling onRefresh...');
      await onRefresh();
    } catch (error) {
      reportFailedChange('Failed to update task status:', error, onRefresh);
    }
  };

  const pointer = useMemo<TaskPointer>(
    () => ({
      onEnter: (task, event) => setHover({ task, x: event.clientX, y: event.clientY }),
      onMove: (task, event) =>
        setHover((shown) => (shown?.task.id === task.id ? { task, x: event.clientX, y: event.clientY } : shown)),
      onLeave: () => setHover(null),
      onItemClick: (task, event) => setTaskMenu({ taskId: task.id, x: event.clientX, y: event.clientY }),
      onMore: openEditTask,
      onAdd: (date) => {
        setSelectedDate(date);
        openNewTask(workingDay(dayKey(date)));
      },
    }),
    [openEditTask, openNewTask],
  );
  // The rows change with the day, not with every render: their dates keep their identity for the cells.
  const todayKey = dayKey(new Date());
  const rows = useMemo(() => weekRows(dateOfKey(todayKey), weekOffset, weekCount), [todayKey, weekOffset, weekCount]);

  return (
    <div className="calendar-view">
      <CalendarNav
        rangeLabel={rangeLabel(rows)}
        weekCount={weekCount}
        onMoveWeeks={moveWeeks}
        onToday={goToToday}
        onCycleWeekCount={cycleWeekCount}
      />
      <CalendarGrid
        gridRef={grid}
        rows={rows}
        todayKey={todayKey}
        selectedKey={dayKey(selectedDate)}
        tasks={tasks}
        sortOrder={sortOrder}
        completedLast={completedLast}
        holidays={holidays}
        hoveredTaskId={hover?.task.id ?? null}
        taskStrikethrough={taskStrikethrough}
        pointer={pointer}
      />
      {hover && (
        <TaskPopover
          task={hover.task}
          x={hover.x}
          y={hover.y}
          grid={grid}
          taskStrikethrough={taskStrikethrough}
          stepStrikethrough={stepStrikethrough}
        />
      )}
      <TaskAndStepDialogs dialogs={dialogs} />
      {stepMenu && (
        <PointStatusMenu
          x={stepMenu.x}
          y={stepMenu.y}
          onClose={closeStepMenu}
          onChoose={(status) => void dialogs.changeStepStatus(stepMenu.taskId, stepMenu.stepId, status)}
        />
      )}
      {taskMenu && (
        <PointStatusMenu
          x={taskMenu.x}
          y={taskMenu.y}
          onClose={closeTaskMenu}
          onChoose={(status) => void updateTaskStatus(taskMenu.taskId, status)}
        />
      )}
    </div>
  );
}
