// Values fixed when the pages are built (vite.config.ts).
declare const __PINDLE_HOLIDAY_SOURCE__: string;
