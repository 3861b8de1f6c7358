import { describe, expect, it, vi } from 'vitest';
import { dayBadges, holidayFileAddress, loadHolidays, type Holidays } from '../../web/src/panel/calendar/holidays';

function memoryStorage(entries: Record<string, string> = {}) {
  const items = new Map(Object.entries(entries));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: vi.fn((key: string, value: string) => void items.set(key, value)),
  };
}

const now = new Date(2025, 4, 20, 10, 0);
const KEY = 'pindle_holidays_2025';
const yearFile = {
  holidays: {
    '2025-01-01': "New Year's Day,元旦,1",
    '2025-10-01': 'National Day,国庆节,3',
    '2025-10-06': 'Mid-autumn Festival,中秋节,1',
    '2025-05-31': 'Dragon Boat Festival',
  },
  workdays: { '2025-01-26': 'Spring Festival,春节,4', '2025-09-28': 'National Day,国庆节,3' },
  inLieuDays: { '2025-10-08': 'National Day,国庆节,3' },
};

const asPlain = (found: Holidays | undefined) =>
  found && { holidays: Object.fromEntries(found.holidays), workdays: [...found.workdays] };

describe('loadHolidays', () => {
  it('fetches the year file once, names each day by its second field and stores the cache', async () => {
    const storage = memoryStorage();
    const fetchFile = vi.fn(async () => yearFile);
    const found = await loadHolidays({ storage, fetchFile, now });
    expect(fetchFile.mock.calls).toEqual([[holidayFileAddress(2025)]]);
    const cache = {
      holidays: { '2025-01-01': '元旦', '2025-10-01': '国庆节', '2025-10-06': '中秋节' },
      workdays: ['2025-01-26', '2025-09-28'],
    };
    expect(asPlain(found)).toEqual(cache);
    // Keys in the record's order.
    expect(storage.items.get(KEY)).toBe(JSON.stringify(cache));
  });

  it.each([
    ['a full cache', JSON.stringify({ holidays: { '2025-05-01': '劳动节' }, workdays: ['2025-04-27'] })],
    ['an empty cache', JSON.stringify({ holidays: {}, workdays: [] })],
    ['an object without the keys', '{}'],
  ])('a stored %s is used and nothing is fetched', async (_name, stored) => {
    const storage = memoryStorage({ [KEY]: stored });
    const fetchFile = vi.fn(async () => yearFile);
    const found = await loadHolidays({ storage, fetchFile, now });
    const parsed = JSON.parse(stored);
    expect(asPlain(found)).toEqual({ holidays: parsed.holidays ?? {}, workdays: parsed.workdays ?? [] });
    expect(fetchFile).not.toHaveBeenCalled();
    expect(storage.setItem).not.toHaveBeenCalled();
  });

  it.each([['not json'], ['[1, 2]'], ['"text"'], ['null'], ['42']])(
    'a stored %s is passed over and the file fetched',
    async (stored) => {
      const storage = memoryStorage({ [KEY]: stored });
      const found = await loadHolidays({ storage, fetchFile: async () => yearFile, now });
      expect(found?.holidays.get('2025-10-01')).toBe('国庆节');
      expect(JSON.parse(storage.items.get(KEY)!).workdays).toEqual(['2025-01-26', '2025-09-28']);
    },
  );

  it("another year's cache does not count", async () => {
    const storage = memoryStorage({ pindle_holidays_2024: JSON.stringify({ holidays: {}, workdays: [] }) });
    const fetchFile = vi.fn(async () => yearFile);
    await loadHolidays({ storage, fetchFile, now });
    expect(fetchFile).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['no network', () => Promise.reject(new TypeError('Load failed'))],
    ['an answer that is not JSON', () => Promise.reject(new SyntaxError('JSON Parse error'))],
    ['a JSON array', async () => [yearFile]],
    ['a JSON text', async () => 'holidays'],
    ['JSON null', async () => null],
  ])('%s: no badges, nothing stored', async (_name, fetchFile) => {
    const storage = memoryStorage();
    expect(await loadHolidays({ storage, fetchFile, now })).toBeUndefined();
    expect(storage.setItem).not.toHaveBeenCalled();
  });

  it.each([
    ['neither key', {}, { holidays: {}, workdays: [] }],
    ['holidays alone', { holidays: yearFile.holidays }, { holidays: { '2025-01-01': '元旦' }, workdays: [] }],
    ['workdays alone', { workdays: yearFile.workdays }, { holidays: {}, workdays: ['2025-01-26', '2025-09-28'] }],
    ['a holidays list', { holidays: ['2025-01-01'], workdays: {} }, { holidays: {}, workdays: [] }],
  ])('an answer with %s is shown but not stored, so the next visit fetches again', async (_name, file, shown) => {
    const storage = memoryStorage();
    const found = await loadHolidays({ storage, fetchFile: async () => file, now });
    const plain = asPlain(found)!;
    expect(plain.workdays).toEqual(shown.workdays);
    for (const [dayKey, name] of Object.entries(shown.holidays)) expect(plain.holidays[dayKey]).toBe(name);
    expect(storage.setItem).not.toHaveBeenCalled();
  });

  it('a storage that refuses the write still gives the badges', async () => {
    const storage = {
      getItem: () => null,
      setItem: () => {
        throw new DOMException('quota', 'QuotaExceededError');
      },
    };
    const found = await loadHolidays({ storage, fetchFile: async () => yearFile, now });
    expect(found?.workdays.has('2025-09-28')).toBe(true);
  });

  it('asks the source under the npm path for the four-digit year', () => {
    expect(holidayFileAddress(2026, 'http://127.0.0.1:8080/')).toBe(
      'http://127.0.0.1:8080/npm/chinese-days/dist/years/2026.json',
    );
  });
});

describe('day badges', () => {
  const days: Holidays = {
    holidays: new Map([
      ['2025-10-01', '国庆节'],
      ['2025-10-04', '国庆节'],
      ['2025-09-28', '中秋节'],
      ['2025-05-05', ''],
    ]),
    workdays: new Set(['2025-09-28', '2025-10-11', '2025-05-05']),
  };
  it.each([
    // key, today, column (Monday 0), badges in order
    ['2025-10-01', false, 2, ['holiday-badge:国庆节']],
    ['2025-10-04', false, 5, ['holiday-badge:国庆节', 'weekend-badge:周六']],
    // A holiday that is also a workday shows the holiday alone.
    ['2025-09-28', false, 6, ['holiday-badge:中秋节', 'weekend-badge:周日']],
    ['2025-10-11', false, 5, ['workday-badge:加班', 'weekend-badge:周六']],
    ['2025-10-12', true, 6, ['today-badge:今日', 'weekend-badge:周日']],
    ['2025-10-01', true, 2, ['today-badge:今日', 'holiday-badge:国庆节']],
    // An empty name is no holiday.
    ['2025-05-05', false, 0, ['workday-badge:加班']],
    ['2025-10-15', false, 2, []],
  ] as const)('%s today=%s column %i', (key, today, column, badges) => {
    expect(dayBadges(key, today, column, days).map((b) => `${b.className}:${b.text}`)).toEqual(badges);
  });
});
