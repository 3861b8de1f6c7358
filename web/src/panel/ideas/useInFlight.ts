import { useCallback, useRef, useState } from 'react';

// One command sequence at a time: while it runs, `busy` disables the button that started it, and a
// second press that comes before the re-render is dropped too.
export function useInFlight(): [boolean, (work: () => Promise<void>) => Promise<void>] {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback(async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await work();
    } catch {
      // The view reports no failure: the sequence stops and its dialog stays as it was.
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);
  return [busy, run];
}
