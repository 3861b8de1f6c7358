// Console lines written many to one console call: each call costs the engine a message of its own (a
// record, a call stack), which for a reminder check over 10,000 tasks came to most of a second. The
// lines stay as they were, each a line of its own in the joined text.

// How much text one console call carries at most; the console keeps its last messages, so a bound on
// each keeps that memory small.
export const CONSOLE_BATCH_CHARS = 16 * 1024;

export interface ConsoleLines {
  // One line of `parts` joined by single blanks, as console.log shows them.
  line(...parts: unknown[]): void;
  // A line made already, or several joined by "\n": a text used again costs no copy until it is written.
  text(text: string): void;
  // One line of these texts one after another, put in as they are: the line is not made on its own
  // first, so each of its characters is copied once, into the written text.
  pieces(first: string, second: string, third?: string, fourth?: string, fifth?: string): void;
  // Writes what is waiting.
  flush(): void;
}

function partText(part: unknown): string {
  if (Array.isArray(part)) return `[${part.map(partText).join(', ')}]`;
  return String(part);
}

// The line console.log would show for these parts.
export function lineText(parts: readonly unknown[]): string {
  let text = '';
  for (let i = 0; i < parts.length; ++i) {
    const part = parts[i];
    text += (i === 0 ? '' : ' ') + (typeof part === 'string' ? part : partText(part));
  }
  return text;
}

// The text goes as the argument of a "%s" format, which the console shows the same: WebKit copies a
// message's first argument to UTF-8 for a signal of its own, and for a reminder check over 10,000 tasks
// that copy was most of the check.
const writeToConsole = (text: string) => console.log('%s', text);

export function createConsoleLines(write: (text: string) => void = writeToConsole): ConsoleLines {
  // The waiting texts, "\n" between lines, joined once when written: no line is copied on its own
  // first.
  const waiting: string[] = [];
  let chars = 0;
  const flush = () => {
    if (waiting.length === 0) return;
    const text = waiting.join('');
    waiting.length = 0;
    chars = 0;
    write(text);
  };
  // Room for a line of `length` characters, with the "\n" before it: a full text goes first.
  const start = (length: number) => {
    if (waiting.length > 0 && chars + 1 + length > CONSOLE_BATCH_CHARS) flush();
    if (waiting.length > 0) {
      waiting.push('\n');
      chars += 1;
    }
    chars += length;
  };
  const text = (line: string) => {
    start(line.length);
    waiting.push(line);
  };
  const pieces = (first: string, second: string, third = '', fourth = '', fifth = '') => {
    start(first.length + second.length + third.length + fourth.length + fifth.length);
    waiting.push(first, second, third, fourth, fifth);
  };
  return { line: (...parts) => text(lineText(parts)), text, pieces, flush };
}
