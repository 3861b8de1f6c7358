// The Chinese lunar label of a day cell: the month's name on its first day, else the day's name.
import { Solar } from 'lunar-javascript';

// A day's label never changes, and the conversion is the costliest part of drawing a day.
const labels = new Map<string, string>();

export function lunarDayText(date: Date): string {
  const key = `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;
  let label = labels.get(key);
  if (label === undefined) {
    label = convert(date);
    labels.set(key, label);
  }
  return label;
}

function convert(date: Date): string {
  try {
    const lunar = Solar.fromYmd(date.getFullYear(), date.getMonth() + 1, date.getDate()).getLunar();
    // A leap month's name already carries its 闰.
    return lunar.getDay() === 1 ? `${lunar.getMonthInChinese()}月` : lunar.getDayInChinese();
  } catch {
    return '';
  }
}
