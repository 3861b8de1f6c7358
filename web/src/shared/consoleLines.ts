// Console lines written many to one console call: each call costs the engine a message of its own (a
// record, a call stack), which for a reminder check over 10,000 tasks came to most of a second. The
// lines stay as they were, each a line of its own in the joined text.

// How much text one console call carries at most; the console keeps its last messages, so a bound on
// each keeps that memory small.
export const CONSOLE_BATCH_CHARS = 16 * 1024;

export interface ConsoleLines {
  // One line of `parts` joined by single blanks, as console.log shows them.
  line(...parts: unknown[]): void;
  // Writes what is waiting.
  flush(): void;
}

function partText(part: unknown): string {
  if (Array.isArray(part)) return `[${part.map(partText).join(', ')}]`;
  return String(part);
}

export function createConsoleLines(write: (text: string) => void = (text) => console.log(text)): ConsoleLines {
  // The waiting lines as one text that the engine joins only when it is written: no line is copied on
  // its own first.
  let waiting = '';
  let count = 0;
  const flush = () => {
    if (count === 0) return;
    const text = waiting;
    waiting = '';
    count = 0;
    write(text);
  };
  return {
    line(...parts) {
      let text = '';
      for (let i = 0; i < parts.length; ++i) {
        const part = parts[i];
        text += (i === 0 ? '' : ' ') + (typeof part === 'string' ? part : partText(part));
      }
      if (count > 0 && waiting.length + 1 + text.length > CONSOLE_BATCH_CHARS) flush();
      waiting = count === 0 ? text : `${waiting}\n${text}`;
      count += 1;
    },
    flush,
  };
}
