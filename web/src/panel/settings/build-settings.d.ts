// Values fixed when the pages are built (vite.config.ts).
declare const __PINDLE_FEEDBACK_MAIL__: string;
declare const __PINDLE_PRODUCT_SITE__: string;
