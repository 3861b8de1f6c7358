import type { SyntheticEvent } from 'react';

// A click that must reach neither the card under it, nor the backdrop, nor the view's menu closing.
export const stopClick = (event: SyntheticEvent) => event.stopPropagation();
