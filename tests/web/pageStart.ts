// A page entry run for real: fresh modules, fake timers and an empty #root, as the window loads it.
import { afterEach, beforeEach, vi } from 'vitest';
import { quietConsole } from './hostBridge';

export function startPagesFreshInEachTest(): void {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.resetModules();
    quietConsole();
    // jsdom has no media queries; WebKit answers the desktop's colour scheme.
    vi.stubGlobal('matchMedia', () => ({ matches: false, addEventListener: () => {} }));
    document.body.innerHTML = '<div id="root"></div>';
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    document.body.innerHTML = '';
  });
}
