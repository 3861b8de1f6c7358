// The host's save-file dialog; loaded only when the first export needs it.
import { invoke } from './bridge';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  filters?: DialogFilter[];
  defaultPath?: string;
}

export function save(options: SaveDialogOptions): Promise<string | null> {
  return invoke('plugin:dialog|save', { options });
}
