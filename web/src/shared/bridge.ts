// The one road from page code to native commands and host services.

export interface HostBridge {
  invoke(command: string, args: object, options?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    hostBridge?: HostBridge;
  }
}

export function invoke<T = unknown>(command: string, args: object = {}, options?: unknown): Promise<T> {
  const bridge = window.hostBridge;
  if (!bridge) return Promise.reject(`host bridge missing for ${command}`);
  return bridge.invoke(command, args, options) as Promise<T>;
}
