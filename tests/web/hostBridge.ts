// A stand-in for the host's bridge that records every call and answers from a table of handlers.
import { vi } from 'vitest';

export interface RecordedCall {
  command: string;
  args: Record<string, unknown>;
}

export type Handler = (args: Record<string, unknown>) => unknown;

export interface BridgeRecorder {
  calls: RecordedCall[];
  commands(): string[];
  argsOf(command: string): Record<string, unknown>[];
  handle(command: string, handler: Handler): void;
}

// A command without a handler answers null; a handler that throws rejects with what it threw.
export function installHostBridge(handlers: Record<string, Handler> = {}): BridgeRecorder {
  const table = new Map(Object.entries(handlers));
  const calls: RecordedCall[] = [];
  window.hostBridge = {
    invoke: vi.fn(async (command: string, args: object) => {
      // The host sends JSON: record what it would carry.
      calls.push({ command, args: JSON.parse(JSON.stringify(args)) });
      const handler = table.get(command);
      return handler ? handler(args as Record<string, unknown>) : null;
    }),
  };
  return {
    calls,
    commands: () => calls.map((call) => call.command),
    argsOf: (command) => calls.filter((call) => call.command === command).map((call) => call.args),
    handle: (command, handler) => void table.set(command, handler),
  };
}

export function rejectWith(text: string): Handler {
  return () => Promise.reject(text);
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

// The page logs a great deal; keep the test output to failures.
export function quietConsole() {
  return {
    log: vi.spyOn(console, 'log').mockImplementation(() => undefined),
    error: vi.spyOn(console, 'error').mockImplementation(() => undefined),
  };
}

// The text a console call shows: a "%s" first argument stands for the second.
export function shownText(args: unknown[]): string {
  const [first, ...rest] = args;
  return first === '%s' ? String(rest[0]) : args.map(String).join(' ');
}

// Moves the fake clock on by ms and one more: a zero-delay timer armed inside a tick falls 1 ms later.
export async function advance(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
  await vi.advanceTimersByTimeAsync(1);
}
