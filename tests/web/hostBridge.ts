// A stand-in for the host's bridge that records every call and answers from a table of handlers. It
// holds each call to the command map: a name the map has not, or arguments that do not fit, fail the test.
import { afterEach, vi } from 'vitest';
import type { CommandName } from '../../web/src/shared/bridge';
import { commandArguments, type ArgumentKind } from '../../web/src/shared/commandMap.generated';

export interface RecordedCall {
  command: string;
  args: Record<string, unknown>;
}

export type Handler = (args: Record<string, unknown>) => unknown;

export interface BridgeRecorder {
  calls: RecordedCall[];
  commands(): string[];
  argsOf(command: CommandName): Record<string, unknown>[];
  handle(command: CommandName, handler: Handler): void;
}

function isCommand(command: string): command is CommandName {
  return Object.prototype.hasOwnProperty.call(commandArguments, command);
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const fits: Record<string, (value: unknown) => boolean> = {
  string: (value) => typeof value === 'string',
  integer: (value) => Number.isInteger(value) && Math.abs(value as number) <= 2 ** 31 - 1,
  number: (value) => typeof value === 'number',
  boolean: (value) => typeof value === 'boolean',
  strings: (value) => Array.isArray(value) && value.every((element) => typeof element === 'string'),
  bytes: (value) =>
    Array.isArray(value) && value.every((element) => Number.isInteger(element) && element >= 0 && element < 256),
  object: isRecord,
};

// What the command map finds wrong with a call as the host would carry it, or null.
export function contractFault(command: string, args: unknown): string | null {
  if (!isCommand(command)) return `no command \`${command}\` in the command map`;
  if (!isRecord(args)) return `the arguments of \`${command}\` are not an object: ${JSON.stringify(args)}`;
  const kinds: Readonly<Record<string, ArgumentKind>> = commandArguments[command];
  for (const key of Object.keys(args)) {
    if (!(key in kinds)) return `\`${command}\` takes no argument \`${key}\``;
  }
  for (const [key, kind] of Object.entries(kinds)) {
    const value = args[key];
    const optional = kind.endsWith('?');
    if (value === undefined || value === null) {
      if (!optional) return `\`${command}\` needs the argument \`${key}\``;
    } else if (!fits[kind.replace('?', '')]!(value)) {
      return `argument \`${key}\` of \`${command}\` is no ${kind}: ${JSON.stringify(value)}`;
    }
  }
  return null;
}

// Faults the page may have swallowed with the rejection: each fails the test it happened in.
const faults: string[] = [];
afterEach(() => {
  const found = faults.splice(0);
  if (found.length > 0) throw new Error(`calls outside the command map:\n${found.join('\n')}`);
});

function knownCommand(command: string): CommandName {
  if (!isCommand(command)) throw new Error(`no command \`${command}\` in the command map to handle`);
  return command;
}

// A command without a handler answers null; a handler that throws rejects with what it threw.
export function installHostBridge(handlers: Partial<Record<CommandName, Handler>> = {}): BridgeRecorder {
  const table = new Map<CommandName, Handler>();
  for (const [command, handler] of Object.entries(handlers)) if (handler) table.set(knownCommand(command), handler);
  const calls: RecordedCall[] = [];
  window.hostBridge = {
    invoke: vi.fn(async (command: string, args: object) => {
      // The host sends JSON: record and check what it would carry.
      const carried = JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
      const fault = contractFault(command, carried);
      if (fault) {
        faults.push(fault);
        throw new Error(fault);
      }
      calls.push({ command, args: carried });
      const handler = table.get(command as CommandName);
      return handler ? handler(args as Record<string, unknown>) : null;
    }),
  };
  return {
    calls,
    commands: () => calls.map((call) => call.command),
    argsOf: (command) => calls.filter((call) => call.command === command).map((call) => call.args),
    handle: (command, handler) => void table.set(knownCommand(command), handler),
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
