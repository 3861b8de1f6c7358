import { describe, expect, it } from 'vitest';
import { tasksOfDay } from '../../web/src/panel/calendar/dayTasks';
import { lunarDayText } from '../../web/src/panel/calendar/lunar';
import { popoverTimeText } from '../../web/src/panel/calendar/popover';
import { toCalendarInputTime } from '../../web/src/panel/calendar/times';
import { clampWeekCount } from '../../web/src/shared/calendarWeeks';
import {
  addDays,
  dayKey,
  mondayOf,
  nextWeekCount,
  rangeLabel,
  sameDay,
  weekNumber,
  weekRows,
} from '../../web/src/panel/calendar/weeks';
import type { TaskStatus } from '../../web/src/shared/types';
import { makeTask } from './fixtures';

const day = (text: string) => {
  const [y, m, d] = text.split('-').map(Number) as [number, number, number];
  return new Date(y, m - 1, d, 15, 30);
};

describe('week rows', () => {
  it.each([
    // today, weeks, offset, the rows' Mondays, their numbers, the label, the current row
    {
      today: '2025-01-01',
      weeks: 3,
      offset: 0,
      mondays: ['2024-12-23', '2024-12-30', '2025-01-06'],
      numbers: [52, 53, 2],
      label: '2024/12/23 - 2025/1/12',
      current: 1,
    },
    {
      today: '2025-01-05',
      weeks: 1,
      offset: 0,
      mondays: ['2024-12-30'],
      numbers: [53],
      label: '2024/12/30 - 2025/1/5',
      current: 0,
    },
    {
      today: '2024-02-29',
      weeks: 4,
      offset: 0,
      mondays: ['2024-02-12', '2024-02-19', '2024-02-26', '2024-03-04'],
      numbers: [7, 8, 9, 10],
      label: '2024/2/12 - 2024/3/10',
      current: 2,
    },
    {
      today: '2024-02-29',
      weeks: 2,
      offset: 0,
      mondays: ['2024-02-19', '2024-02-26'],
      numbers: [8, 9],
      label: '2024/2/19 - 2024/3/3',
      current: 1,
    },
    {
      today: '2024-02-29',
      weeks: 2,
      offset: 2,
      mondays: ['2024-03-04', '2024-03-11'],
      numbers: [10, 11],
      label: '2024/3/4 - 2024/3/17',
      current: -1,
    },
    {
      today: '2024-01-03',
      weeks: 3,
      offset: -1,
      mondays: ['2023-12-18', '2023-12-25', '2024-01-01'],
      numbers: [51, 52, 1],
      label: '2023/12/18 - 2024/1/7',
      current: 2,
    },
  ])('$today, $weeks weeks, offset $offset', ({ today, weeks, offset, mondays, numbers, label, current }) => {
    const rows = weekRows(day(today), offset, weeks);
    expect(rows.map((row) => dayKey(row[0]!))).toEqual(mondays);
    expect(rows.every((row) => row.length === 7 && dayKey(addDays(row[0]!, 6)) === dayKey(row[6]!))).toBe(true);
    expect(rows.map((row) => weekNumber(row[0]!))).toEqual(numbers);
    expect(rangeLabel(rows)).toBe(label);
    expect(rows.findIndex((row) => sameDay(row[0]!, mondayOf(day(today))))).toBe(current);
  });

  it('the row of the leap day holds it on its Thursday', () => {
    const [row] = weekRows(day('2024-02-29'), 0, 1);
    expect(row!.map(dayKey)).toEqual([
      '2024-02-26',
      '2024-02-27',
      '2024-02-28',
      '2024-02-29',
      '2024-03-01',
      '2024-03-02',
      '2024-03-03',
    ]);
  });

  it('no row of 2025 is numbered 1', () => {
    const numbers = Array.from({ length: 52 }, (_, i) => weekNumber(addDays(day('2025-01-06'), 7 * i)));
    expect(numbers[0]).toBe(2);
    expect(numbers).not.toContain(1);
  });
});

describe('week count', () => {
  it.each([
    [0, 1],
    [-2, 1],
    [1, 1],
    [2, 2],
    [4, 4],
    [5, 4],
    [1000, 4],
    [2.7, 2],
    [Number.NaN, 3],
    [null, 3],
    ['4', 3],
  ])('a stored %s reads as %i', (stored, read) => {
    expect(clampWeekCount(stored)).toBe(read);
  });

  it('cycles 1, 2, 3, 4, 1', () => {
    expect([1, 2, 3, 4].map(nextWeekCount)).toEqual([2, 3, 4, 1]);
  });
});

describe("a day's tasks", () => {
  const task = (id: string, start_time: string, status: TaskStatus = 'Pending') => makeTask({ id, start_time, status });
  const tasks = [
    task('early-done', '2025-03-05T08:00', 'Completed'),
    task('late', '2025-03-05T23:30'),
    task('bare-date', '2025-03-05'),
    task('noon-a', '2025-03-05T12:00'),
    task('other-day', '2025-03-04T23:59'),
    task('noon-b', '2025-03-05T12:00'),
    task('skipped', '2025-03-05T20:00', 'Skipped'),
    task('next-day', '2025-03-06T00:00'),
  ];

  it.each([
    {
      sortOrder: 'asc',
      completedLast: false,
      ids: ['bare-date', 'early-done', 'noon-a', 'noon-b', 'skipped', 'late'],
    },
    {
      sortOrder: 'desc',
      completedLast: false,
      ids: ['late', 'skipped', 'noon-a', 'noon-b', 'early-done', 'bare-date'],
    },
    {
      sortOrder: 'asc',
      completedLast: true,
      ids: ['bare-date', 'noon-a', 'noon-b', 'late', 'early-done', 'skipped'],
    },
    {
      sortOrder: 'desc',
      completedLast: true,
      ids: ['late', 'noon-a', 'noon-b', 'bare-date', 'skipped', 'early-done'],
    },
    // Anything but "asc" sorts descending.
    {
      sortOrder: 'newest',
      completedLast: false,
      ids: ['late', 'skipped', 'noon-a', 'noon-b', 'early-done', 'bare-date'],
    },
  ])('$sortOrder, completed last $completedLast', ({ sortOrder, completedLast, ids }) => {
    expect(tasksOfDay(tasks, '2025-03-05', { sortOrder, completedLast }).map((t) => t.id)).toEqual(ids);
  });

  it('a task shows on its start day only, however late it ends', () => {
    const long = makeTask({
      id: 'long',
      start_time: '2025-03-05T23:30',
      end_time: '2025-03-07T10:00',
    });
    const order = { sortOrder: 'asc', completedLast: false };
    expect(['2025-03-05', '2025-03-06', '2025-03-07'].map((key) => tasksOfDay([long], key, order).length)).toEqual([
      1, 0, 0,
    ]);
  });
});

describe('lunar labels', () => {
  it.each([
    ['2025-01-29', '正月'],
    ['2025-01-30', '初二'],
    ['2025-02-28', '二月'],
    ['2025-02-08', '十一'],
    ['2025-02-17', '二十'],
    ['2025-02-18', '廿一'],
    ['2025-02-27', '三十'],
    ['2025-03-29', '三月'],
    // 2025 has a leap sixth month from 25 July.
    ['2025-07-25', '闰六月'],
    ['2025-07-26', '初二'],
    ['2025-08-23', '七月'],
    ['2025-01-28', '廿九'],
    ['2024-12-31', '腊月'],
  ])('%s shows %s', (date, label) => {
    expect(lunarDayText(day(date))).toBe(label);
  });

  it('a date the library cannot convert gives an empty label', () => {
    expect(lunarDayText(new Date(Number.NaN))).toBe('');
  });
});

describe('popover', () => {
  it('shows both times with a blank for the first T, cut to 16 characters', () => {
    expect(popoverTimeText('2025-03-05T09:00:00', '2025-03-05')).toBe('2025-03-05 09:00 ~ 2025-03-05');
    expect(popoverTimeText('', 'xTyTz')).toBe(' ~ x yTz');
  });
});

describe('calendar field times', () => {
  const now = new Date(2025, 0, 8, 22, 15);
  it.each([
    ['', '09:00', '2025-01-08T09:00'],
    ['', '18:00', '2025-01-08T18:00'],
    ['2025-03-05T23:30:45', '09:00', '2025-03-05T23:30'],
    ['2025-03-05', '18:00', '2025-03-05T18:00'],
    // No case for a UTC time stamp: it is cut like any date-time.
    ['2025-03-05T23:30:00Z', '09:00', '2025-03-05T23:30'],
  ])('%j with %s gives %s', (value, time, field) => {
    expect(toCalendarInputTime(value, time, now)).toBe(field);
  });
});
