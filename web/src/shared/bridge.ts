// The one road from page code to native commands and host services.
import type { CommandMap } from './commandMap.generated';

export type CommandName = keyof CommandMap;
export type CommandArgs<C extends CommandName> = CommandMap[C]['args'];
export type CommandAnswer<C extends CommandName> = CommandMap[C]['answer'];

// The arguments may be left out where the command needs none of them.
type InvokeRest<C extends CommandName> =
  Record<never, never> extends CommandArgs<C>
    ? [args?: CommandArgs<C>, options?: unknown]
    : [args: CommandArgs<C>, options?: unknown];

export interface HostBridge {
  invoke(command: string, args: object, options?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    hostBridge?: HostBridge;
  }
}

export function invoke<C extends CommandName>(
  command: C,
  ...[args, options]: InvokeRest<C>
): Promise<CommandAnswer<C>> {
  const bridge = window.hostBridge;
  if (!bridge) return Promise.reject(`host bridge missing for ${command}`);
  return bridge.invoke(command, args ?? {}, options) as Promise<CommandAnswer<C>>;
}
