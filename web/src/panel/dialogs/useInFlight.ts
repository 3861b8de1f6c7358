import { useCallback, useRef, useState } from 'react';

// Runs one command sequence at a time: a second start while one is in flight is dropped, so a double
// click sends the commands once. `busy` disables the button that starts it.
export function useInFlight(): [busy: boolean, run: (work: () => Promise<void>) => Promise<void>] {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback(async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await work();
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);
  return [busy, run];
}
