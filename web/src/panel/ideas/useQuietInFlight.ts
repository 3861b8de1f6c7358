import { useCallback } from 'react';
import { useInFlight } from '../dialogs/useInFlight';

// The dialogs' one-sequence-at-a-time rule; the ideas view reports no failure, so a failed sequence
// just stops and its dialog stays as it was.
export function useQuietInFlight(): [busy: boolean, run: (work: () => Promise<void>) => Promise<void>] {
  const [busy, run] = useInFlight();
  const quiet = useCallback(
    (work: () => Promise<void>) =>
      run(async () => {
        try {
          await work();
        } catch {
          // nothing to show or log
        }
      }),
    [run],
  );
  return [busy, quiet];
}
