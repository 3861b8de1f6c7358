// The ideas view's "completed last" switch has no field in the native settings record, so the panel
// page keeps it in its own web storage, read with the settings and written when it changes.
import type { LocalSettings } from '../shared/settings';

const COMPLETED_LAST_KEY = 'pindle_ideas_completed_last';

export const panelLocalSettings: LocalSettings = {
  read() {
    try {
      const text = window.localStorage.getItem(COMPLETED_LAST_KEY);
      const value: unknown = text === null ? undefined : JSON.parse(text);
      return typeof value === 'boolean' ? { ideas_completed_last: value } : {};
    } catch {
      return {};
    }
  },
  write(patch) {
    if (typeof patch.ideas_completed_last !== 'boolean') return;
    try {
      window.localStorage.setItem(COMPLETED_LAST_KEY, JSON.stringify(patch.ideas_completed_last));
    } catch (error) {
      console.error('Failed to save settings:', error);
    }
  },
};
