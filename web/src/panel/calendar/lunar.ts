// The Chinese lunar label of a day cell: the month's name on its first day, else the day's name.
import { Solar } from 'lunar-javascript';

export function lunarDayText(date: Date): string {
  try {
    const lunar = Solar.fromYmd(date.getFullYear(), date.getMonth() + 1, date.getDate()).getLunar();
    // A leap month's name already carries its 闰.
    return lunar.getDay() === 1 ? `${lunar.getMonthInChinese()}月` : lunar.getDayInChinese();
  } catch {
    return '';
  }
}
