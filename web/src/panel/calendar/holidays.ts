// Public holidays and make-up workdays of the current year: fetched once from the holiday source and
// kept in the page's local storage, one record per year, never refreshed.

// A build setting of the pages (PINDLE_HOLIDAY_SOURCE when they are built).
export const HOLIDAY_SOURCE: string = __PINDLE_HOLIDAY_SOURCE__;

export const holidayCacheKey = (year: number) => `pindle_holidays_${year}`;

export function holidayFileAddress(year: number, source: string = HOLIDAY_SOURCE): string {
  return `${source.replace(/\/+$/, '')}/npm/chinese-days/dist/years/${year}.json`;
}

// What the page keeps under pindle_holidays_<year>, keys in this order.
export interface HolidayCache {
  holidays: Record<string, string>;
  workdays: string[];
}

export interface Holidays {
  holidays: Map<string, string>;
  workdays: Set<string>;
}

export interface HolidaySources {
  storage: Pick<Storage, 'getItem' | 'setItem'>;
  fetchFile: (address: string) => Promise<unknown>;
  now: Date;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function fromCache(cache: { holidays?: unknown; workdays?: unknown }): Holidays {
  const holidays = new Map<string, string>();
  if (isObject(cache.holidays)) {
    for (const [day, name] of Object.entries(cache.holidays)) if (typeof name === 'string') holidays.set(day, name);
  }
  const workdays = new Set(
    Array.isArray(cache.workdays) ? cache.workdays.filter((day) => typeof day === 'string') : [],
  );
  return { holidays, workdays };
}

// The file's holidays map a day to "English name,中文名,…": the second field is the name shown.
function cacheOfFile(file: Record<string, unknown>): HolidayCache {
  const holidays: Record<string, string> = {};
  if (isObject(file.holidays)) {
    for (const [day, value] of Object.entries(file.holidays)) {
      const name = typeof value === 'string' ? value.split(',')[1] : undefined;
      if (name !== undefined) holidays[day] = name;
    }
  }
  return { holidays, workdays: isObject(file.workdays) ? Object.keys(file.workdays) : [] };
}

function storedCache(storage: HolidaySources['storage'], key: string): Record<string, unknown> | undefined {
  try {
    const text = storage.getItem(key);
    if (text === null) return undefined;
    const value: unknown = JSON.parse(text);
    return isObject(value) ? value : undefined;
  } catch {
    return undefined;
  }
}

// The year's holidays from the stored cache, else from the file; undefined when neither answers
// (no network, an answer that is no JSON object). An answer without both keys is used but not
// stored: it would stand in for the year's file until the year ends.
export async function loadHolidays({ storage, fetchFile, now }: HolidaySources): Promise<Holidays | undefined> {
  const year = now.getFullYear();
  const key = holidayCacheKey(year);
  const stored = storedCache(storage, key);
  if (stored) return fromCache(stored);
  try {
    const file = await fetchFile(holidayFileAddress(year));
    if (!isObject(file)) return undefined;
    const cache = cacheOfFile(file);
    if (isObject(file.holidays) && isObject(file.workdays)) {
      try {
        storage.setItem(key, JSON.stringify(cache));
      } catch {
        // A full or refused storage only means another fetch at the next visit.
      }
    }
    return fromCache(cache);
  } catch {
    return undefined;
  }
}

// A GET of the file, read as JSON; an answer other than 2xx is a failure like no answer at all.
export async function fetchHolidayFile(address: string): Promise<unknown> {
  const response = await fetch(address);
  if (!response.ok) throw new Error(`holiday file answered ${response.status}`);
  return response.json();
}

export interface Badge {
  text: string;
  className: string;
}

// Today, then the holiday or else the make-up workday, then the weekend day of its column
// (column 5 Saturday, 6 Sunday).
export function dayBadges(key: string, isToday: boolean, column: number, { holidays, workdays }: Holidays): Badge[] {
  const badges: Badge[] = [];
  if (isToday) badges.push({ text: '今日', className: 'today-badge' });
  const holiday = holidays.get(key);
  if (holiday) badges.push({ text: holiday, className: 'holiday-badge' });
  else if (workdays.has(key)) badges.push({ text: '加班', className: 'workday-badge' });
  if (column === 5) badges.push({ text: '周六', className: 'weekend-badge' });
  if (column === 6) badges.push({ text: '周日', className: 'weekend-badge' });
  return badges;
}
