// The calendar's week count as the pages read it from the settings.
export const MIN_WEEKS = 1;
export const MAX_WEEKS = 4;
export const DEFAULT_WEEKS = 3;

// The stored count is not checked natively: below 1 the calendar would have no rows, above 4 the
// panel would be taller than any screen.
export function clampWeekCount(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return DEFAULT_WEEKS;
  return Math.min(MAX_WEEKS, Math.max(MIN_WEEKS, Math.trunc(value)));
}
