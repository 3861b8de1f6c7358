// How the tasks view shows times and fills its date-time fields.
import { todayString } from '../../../shared/status';

// 2025-06-01T09:30 gives 06/01 09:30; a text without "T" comes back unchanged.
export function formatShortTime(text: string): string {
  if (text === '') return '';
  const split = text.indexOf('T');
  if (split < 0) return text;
  const [, month, day] = text.slice(0, split).split('-');
  return `${month}/${day} ${text.slice(split + 1)}`;
}

const twoDigits = (n: number) => String(n).padStart(2, '0');

// The value for a date-time field: empty is today at the default time, a UTC time stamp its local minute,
// a date-time its first 16 characters, a date alone that date at the default time.
export function toInputTime(text: string, defaultTime: string = '09:00', now: Date = new Date()): string {
  if (text === '') return `${todayString(now)}T${defaultTime}`;
  if (text.endsWith('Z')) {
    const stamp = new Date(text);
    return `${todayString(stamp)}T${twoDigits(stamp.getHours())}:${twoDigits(stamp.getMinutes())}`;
  }
  if (text.includes('T')) return text.slice(0, 16);
  return `${text}T${defaultTime}`;
}
