// The page's intersection observers stood in for, so that a test can bring the end of a long list
// into reach.
import { act } from '@testing-library/react';
import { afterEach, beforeEach, expect, vi } from 'vitest';

type Observer = { callback: IntersectionObserverCallback; target?: Element; live: boolean };

// Inside a describe: stubs IntersectionObserver for each of its tests. `reachEnd` tells the one live
// observer that its marker came into view; `watching` is how many still watch.
export function observedListEnd(): { reachEnd: () => Promise<void>; watching: () => number } {
  let observers: Observer[] = [];
  beforeEach(() => {
    observers = [];
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        entry: Observer;
        constructor(callback: IntersectionObserverCallback) {
          this.entry = { callback, live: true };
          observers.push(this.entry);
        }
        observe(target: Element) {
          this.entry.target = target;
        }
        disconnect() {
          this.entry.live = false;
        }
      },
    );
  });
  afterEach(() => vi.unstubAllGlobals());
  const reachEnd = () =>
    act(async () => {
      const live = observers.filter((o) => o.live);
      expect(live).toHaveLength(1);
      const [{ callback, target }] = live as [Observer];
      callback([{ isIntersecting: true, target } as IntersectionObserverEntry], {} as IntersectionObserver);
    });
  return { reachEnd, watching: () => observers.filter((o) => o.live).length };
}
