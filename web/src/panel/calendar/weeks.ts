// The calendar's week rows, week numbers and range label, all in local dates.
import { MAX_WEEKS, MIN_WEEKS } from '../../shared/calendarWeeks';
import { todayString } from '../../shared/status';

// 1, 2, 3, 4, then 1 again.
export function nextWeekCount(count: number): number {
  return count >= MAX_WEEKS ? MIN_WEEKS : count + 1;
}

// Local midnight of the date moved by whole days; a DST change never shifts the day.
export function addDays(date: Date, days: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days);
}

export function mondayOf(date: Date): Date {
  const weekday = date.getDay();
  return addDays(date, weekday === 0 ? -6 : 1 - weekday);
}

export const dayKey = (date: Date): string => todayString(date);

// Local midnight of a YYYY-MM-DD key.
export function dateOfKey(key: string): Date {
  const [year, month, day] = key.split('-').map(Number) as [number, number, number];
  return new Date(year, month - 1, day);
}

export function sameDay(a: Date, b: Date): boolean {
  return dayKey(a) === dayKey(b);
}

// Rows of seven days, Monday first; with offset 0 the current week is the row at floor(count / 2).
export function weekRows(today: Date, weekOffset: number, weekCount: number): Date[][] {
  const first = addDays(mondayOf(today), 7 * (weekOffset - Math.floor(weekCount / 2)));
  return Array.from({ length: weekCount }, (_row, r) =>
    Array.from({ length: 7 }, (_day, d) => addDays(first, 7 * r + d)),
  );
}

const wholeDaysBetween = (from: Date, to: Date) =>
  Math.round(
    (Date.UTC(to.getFullYear(), to.getMonth(), to.getDate()) -
      Date.UTC(from.getFullYear(), from.getMonth(), from.getDate())) /
      86400000,
  );

// Counted from 1 January's own week, Sunday first: the row of Monday 30 December 2024 is 53 and the
// next one 2.
export function weekNumber(monday: Date): number {
  const january = new Date(monday.getFullYear(), 0, 1);
  return Math.ceil((wholeDaysBetween(january, monday) + january.getDay() + 1) / 7);
}

const slashed = (date: Date) => `${date.getFullYear()}/${date.getMonth() + 1}/${date.getDate()}`;

export function rangeLabel(rows: Date[][]): string {
  const first = rows[0]?.[0];
  const last = rows[rows.length - 1]?.[6];
  return first && last ? `${slashed(first)} - ${slashed(last)}` : '';
}

// The cell's date as 1/6.
export const dayNumberText = (date: Date) => `${date.getMonth() + 1}/${date.getDate()}`;
