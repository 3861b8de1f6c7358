import { useCallback } from 'react';
import { useInFlight } from '../dialogs/useInFlight';

// The dialogs' one-sequence-at-a-time rule; a failed sequence stops where it failed, its dialog stays as
// it was, and `onFailure` hears of it.
export function useQuietInFlight(
  onFailure: (error: unknown) => void,
): [busy: boolean, run: (work: () => Promise<void>) => Promise<void>] {
  const [busy, run] = useInFlight();
  const quiet = useCallback(
    (work: () => Promise<void>) =>
      run(async () => {
        try {
          await work();
        } catch (error) {
          onFailure(error);
        }
      }),
    [run, onFailure],
  );
  return [busy, quiet];
}
