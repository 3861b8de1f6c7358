// The part of lunar-javascript the calendar uses; the package ships no types.
declare module 'lunar-javascript' {
  export interface Lunar {
    getDay(): number;
    getMonthInChinese(): string;
    getDayInChinese(): string;
  }
  export const Solar: {
    fromYmd(year: number, month: number, day: number): { getLunar(): Lunar };
  };
}
