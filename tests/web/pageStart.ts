// A page entry run for real: fresh modules, fake timers and an empty #root, as the window loads it.
import { afterEach, beforeEach, vi } from 'vitest';
import { quietConsole } from './hostBridge';

export function startPagesFreshInEachTest(): void {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.resetModules();
    quietConsole();
    document.body.innerHTML = '<div id="root"></div>';
  });
  afterEach(() => {
    vi.useRealTimers();
    document.body.innerHTML = '';
  });
}
