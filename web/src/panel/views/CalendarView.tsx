import { useCallback, useEffect, useRef, useState, type MouseEvent } from 'react';
import { invoke } from '../../shared/bridge';
import { clampWeekCount, DEFAULT_WEEKS } from '../../shared/calendarWeeks';
import { apiUpdateTaskStatus } from '../../shared/commandClient';
import { roundCoordinate } from '../../shared/coordinates';
import { useSettings } from '../../shared/settings';
import { isDone, statusDotClass, statusLabel } from '../../shared/status';
import type { Task, TaskStatus } from '../../shared/types';
import { tasksOfDay, type DayOrder } from '../calendar/dayTasks';
import { dayBadges, fetchHolidayFile, loadHolidays, type Holidays } from '../calendar/holidays';
import { lunarDayText } from '../calendar/lunar';
import { StatusMenu } from '../calendar/StatusMenu';
import { TaskPopover } from '../calendar/TaskPopover';
import {
  addDays,
  dayKey,
  dayNumberText,
  mondayOf,
  nextWeekCount,
  rangeLabel,
  sameDay,
  weekNumber,
  weekRows,
} from '../calendar/weeks';
import '../calendar/calendar.css';

export interface CalendarViewProps {
  tasks: Task[];
  onRefresh: () => Promise<void>;
}

const DAY_LABELS = ['一', '二', '三', '四', '五', '六', '日'];

interface Hover {
  task: Task;
  x: number;
  y: number;
}

interface TaskMenu {
  taskId: string;
  x: number;
  y: number;
}

const NO_HOLIDAYS: Holidays = { holidays: new Map(), workdays: new Set() };

export function CalendarView({ tasks, onRefresh }: CalendarViewProps) {
  const settings = useSettings();
  const [weekCount, setWeekCount] = useState(DEFAULT_WEEKS);
  const [weekOffset, setWeekOffset] = useState(0);
  const [selectedDate, setSelectedDate] = useState(() => new Date());
  const [hover, setHover] = useState<Hover | null>(null);
  const [holidays, setHolidays] = useState<Holidays>(NO_HOLIDAYS);
  const [order, setOrder] = useState<DayOrder>({ sortOrder: 'asc', completedLast: false });
  const [taskStrikethrough, setTaskStrikethrough] = useState(true);
  const [stepStrikethrough, setStepStrikethrough] = useState(true);
  const [taskMenu, setTaskMenu] = useState<TaskMenu | null>(null);
  const grid = useRef<HTMLDivElement>(null);

  // The settings are read once, at mount; a change in the settings dialog shows at the next visit.
  useEffect(() => {
    void settings.getCalendarWeeks().then((stored) => setWeekCount(clampWeekCount(stored)));
  }, [settings]);

  useEffect(() => {
    void Promise.all([
      settings.getCalendarSortOrder(),
      settings.getCalendarCompletedLast(),
      settings.getCalendarTaskStrikethrough(),
      settings.getCalendarStepStrikethrough(),
    ]).then(([sortOrder, completedLast, taskStrike, stepStrike]) => {
      setOrder({ sortOrder, completedLast });
      setTaskStrikethrough(taskStrike);
      setStepStrikethrough(stepStrike);
    });
  }, [settings]);

  useEffect(() => {
    invoke<[number, number]>('get_floatball_position')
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

  useEffect(() => {
    let mounted = true;
    void loadHolidays({ storage: window.localStorage, fetchFile: fetchHolidayFile, now: new Date() }).then((found) => {
      if (mounted && found) setHolidays(found);
    });
    return () => {
      mounted = false;
    };
  }, []);

  useEffect(() => {
    console.log('[Calendar] weekCount:', weekCount);
  }, [weekCount]);

  const closeTaskMenu = useCallback(() => setTaskMenu(null), []);

  // Escape closes the task dialogs and the task status menu together.
  const escapeCloses = taskMenu !== null;
  useEffect(() => {
    if (!escapeCloses) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      setTaskMenu(null);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [escapeCloses]);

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
      console.error('Failed to update task status:', error);
    }
  };

  const openNewTask = (date: Date) => {
    setSelectedDate(date);
  };
  const openEditTask = (_task: Task) => {};

  const pointAt = (task: Task) => (event: MouseEvent) => setHover({ task, x: event.clientX, y: event.clientY });
  const follow = (task: Task) => (event: MouseEvent) =>
    setHover((shown) => (shown?.task.id === task.id ? { task, x: event.clientX, y: event.clientY } : shown));

  const today = new Date();
  const rows = weekRows(today, weekOffset, weekCount);
  const currentMonday = mondayOf(today);

  return (
    <div className="calendar-view">
      <div className="calendar-nav">
        <button className="cal-nav-btn" title="切换到上一周" onClick={() => moveWeeks(-1)}>
          ❮
        </button>
        <span className="cal-week-label" title="跳转到今天" onClick={goToToday}>
          {rangeLabel(rows)}
        </span>
        <button className="cal-nav-btn" title="切换到下一周" onClick={() => moveWeeks(1)}>
          ❯
        </button>
        <button className="cal-week-count-btn" title="点击切换周数" onClick={cycleWeekCount}>
          显示{weekCount}周
        </button>
      </div>
      <div className="calendar-grid" ref={grid}>
        <div className="cal-header-row">
          <div className="cal-week-label-cell" />
          {DAY_LABELS.map((label) => (
            <div key={label} className="cal-header-cell">
              {label}
            </div>
          ))}
        </div>
        {rows.map((days) => {
          const monday = days[0]!;
          return (
            <div
              key={dayKey(monday)}
              className={sameDay(monday, currentMonday) ? 'cal-week-row current-week' : 'cal-week-row'}
            >
              <div className="cal-week-num">{weekNumber(monday)}</div>
              {days.map((date, column) => {
                const key = dayKey(date);
                const isToday = sameDay(date, today);
                const classes = ['cal-day-cell'];
                if (isToday) classes.push('today');
                if (sameDay(date, selectedDate)) classes.push('selected');
                if (column >= 5) classes.push('weekend');
                return (
                  <div key={key} className={classes.join(' ')}>
                    <div className="cal-day-header">
                      <span className="cal-day-num">{dayNumberText(date)}</span>
                      <span className="cal-day-lunar">{lunarDayText(date)}</span>
                      <div className="cal-day-badges">
                        {dayBadges(key, isToday, column, holidays).map((badge) => (
                          <span key={badge.className} className={`cal-day-badge ${badge.className}`}>
                            {badge.text}
                          </span>
                        ))}
                      </div>
                    </div>
                    <div className="cal-day-tasks">
                      {tasksOfDay(tasks, key, order).map((task) => (
                        <div
                          key={task.id}
                          className={
                            taskStrikethrough && isDone(task) ? 'cal-task-item strikethrough' : 'cal-task-item'
                          }
                          onMouseEnter={pointAt(task)}
                          onMouseMove={follow(task)}
                          onMouseLeave={() => setHover(null)}
                          onClick={(event) => {
                            event.stopPropagation();
                            setTaskMenu({ taskId: task.id, x: event.clientX, y: event.clientY });
                          }}
                        >
                          <span className={`task-status-dot ${statusDotClass(task)}`} title={statusLabel(task)} />
                          <span className="cal-task-title">{task.title}</span>
                          {hover?.task.id === task.id && (
                            <button
                              className="task-more-btn"
                              title="更多操作"
                              onClick={(event) => {
                                event.stopPropagation();
                                openEditTask(task);
                              }}
                            >
                              ⋮
                            </button>
                          )}
                        </div>
                      ))}
                    </div>
                    <button className="cal-day-add-btn" title="添加任务" onClick={() => openNewTask(date)}>
                      +
                    </button>
                  </div>
                );
              })}
            </div>
          );
        })}
      </div>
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
      {taskMenu && (
        <StatusMenu
          x={taskMenu.x}
          y={taskMenu.y}
          onClose={closeTaskMenu}
          onChoose={(status) => void updateTaskStatus(taskMenu.taskId, status)}
        />
      )}
    </div>
  );
}
