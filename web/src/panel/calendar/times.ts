// The values of the calendar's date-time fields.
import { todayString } from '../../shared/status';

// Empty is today at the default time, a date-time its first 16 characters, a date alone that date at the
// default time.
export function toCalendarInputTime(value: string, defaultTime: string, now: Date = new Date()): string {
  if (value === '') return `${todayString(now)}T${defaultTime}`;
  if (value.includes('T')) return value.slice(0, 16);
  return `${value}T${defaultTime}`;
}
