// The page's settings cache. Every page has its own; only load and update reach the native side.
import { useEffect, useRef, useSyncExternalStore } from 'react';
import { invoke } from './bridge';
import type { PageSettings } from './types';

export const DEFAULT_SETTINGS: Readonly<PageSettings> = Object.freeze({
  active_tab: 'tasks',
  show_completed: false,
  calendar_weeks: 3,
  collapsed_tasks: [],
  expand_all_tasks: true,
  calendar_sort_order: 'desc',
  calendar_completed_last: true,
  ideas_view_mode: 'grid',
  ideas_sort_by: 'updated_at',
  ideas_sort_order: 'desc',
  ideas_completed_last: true,
  theme_mode: 'system',
  task_title_strikethrough: true,
  step_strikethrough: true,
  calendar_task_strikethrough: true,
  calendar_step_strikethrough: true,
  notification_enabled: true,
  notification_duration: 10,
  reminder_before_task: [5],
  reminder_before_step: [5],
});

type SettingKey = keyof PageSettings;
type CamelCase<S extends string> = S extends `${infer Head}_${infer Tail}`
  ? `${Head}${Capitalize<CamelCase<Tail>>}`
  : S;
type AccessorName<K extends string> = Capitalize<CamelCase<K>>;

type Getters = {
  [K in SettingKey as `get${AccessorName<K>}`]-?: () => Promise<PageSettings[K]>;
};
type Setters = {
  [K in SettingKey as `set${AccessorName<K>}`]-?: (value: NonNullable<PageSettings[K]>) => Promise<void>;
};

export type SettingsAccessor = Getters &
  Setters & {
    getSettings(): PageSettings;
    updateSettings(patch: Partial<PageSettings>): Promise<void>;
    toggleCollapsedTask(taskId: string): Promise<string[]>;
  };

// A patch may be computed from the cache its update finds, for a change built on the value before it.
export type SettingsPatch = Partial<PageSettings> | ((cache: PageSettings) => Partial<PageSettings>);

// Keys that the native record has no field for, which a page keeps in a store of its own.
export interface LocalSettings {
  read(): Partial<PageSettings>;
  write(patch: Partial<PageSettings>): void;
}

export interface SettingsStore {
  // Before the first load: where the page keeps the keys that the native side drops.
  keepLocally(local: LocalSettings): void;
  loadSettings(): Promise<void>;
  updateSettings(patch: SettingsPatch): Promise<void>;
  getSettings(): PageSettings;
  // Called after every change of the cache (a load or a saved update); answers the unsubscribe.
  subscribe(listener: () => void): () => void;
  accessor(): SettingsAccessor;
}

function accessorName(key: string): string {
  return key.replace(/(^|_)([a-z])/g, (_match, _sep: string, letter: string) => letter.toUpperCase());
}

function freshDefaults(): PageSettings {
  return JSON.parse(JSON.stringify(DEFAULT_SETTINGS)) as PageSettings;
}

export function createSettingsStore(): SettingsStore {
  let cache: PageSettings = freshDefaults();
  let local: LocalSettings | undefined;
  const listeners = new Set<() => void>();
  const replaceCache = (next: PageSettings) => {
    cache = next;
    listeners.forEach((listener) => listener());
  };
  // Until a load has succeeded the cache holds defaults, and saving it would overwrite every stored setting.
  let loaded = false;
  // Loads and updates run one after another, each on the cache the one before left; when none is
  // under way the next starts at once, so its command goes out in the caller's order.
  let tail: Promise<void> = Promise.resolve();
  let queued = 0;
  const serialise = (step: () => Promise<void>): Promise<void> => {
    queued += 1;
    const run = async () => {
      try {
        await step();
      } finally {
        queued -= 1;
      }
    };
    tail = queued === 1 ? run() : tail.then(run);
    return tail;
  };

  const load = async (): Promise<void> => {
    try {
      const stored = await invoke('load_app_settings');
      loaded = true;
      replaceCache({ ...stored, ...local?.read() });
    } catch (error) {
      console.error('Failed to load settings:', error);
      replaceCache({ ...freshDefaults(), ...local?.read() });
    }
  };

  const update = (patch: SettingsPatch) => async (): Promise<void> => {
    if (!loaded) await load();
    const changes = typeof patch === 'function' ? patch(cache) : patch;
    if (!loaded) {
      console.error('Failed to save settings:', 'settings were never loaded');
      return;
    }
    const merged: PageSettings = { ...cache, ...changes };
    try {
      await invoke('save_app_settings', { settings: merged });
      local?.write(changes);
      replaceCache(merged);
    } catch (error) {
      console.error('Failed to save settings:', error);
    }
  };

  const store: SettingsStore = {
    keepLocally: (where) => void (local = where),
    loadSettings: () => serialise(load),
    updateSettings: (patch) => serialise(update(patch)),
    getSettings: () => cache,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    accessor: () => buildAccessor(store),
  };
  return store;
}

function buildAccessor(store: SettingsStore): SettingsAccessor {
  const members: Record<string, unknown> = {
    getSettings: store.getSettings,
    updateSettings: store.updateSettings,
    // Built on the list the previous update left, so two quick toggles do not both start from the same one.
    async toggleCollapsedTask(taskId: string): Promise<string[]> {
      let next: string[] = [];
      await store.updateSettings((cache) => {
        const current = cache.collapsed_tasks ?? [];
        next = current.includes(taskId) ? current.filter((id) => id !== taskId) : [...current, taskId];
        return { collapsed_tasks: next };
      });
      return next;
    },
  };
  for (const key of Object.keys(DEFAULT_SETTINGS) as SettingKey[]) {
    const name = accessorName(key);
    members[`get${name}`] = () => Promise.resolve(store.getSettings()[key]);
    members[`set${name}`] = (value: unknown) => store.updateSettings({ [key]: value });
  }
  return members as SettingsAccessor;
}

// This page's one cache, shared by all its components.
const pageStore = createSettingsStore();
const pageAccessor = pageStore.accessor();

export const keepSettingsLocally = pageStore.keepLocally;
export const loadSettings = pageStore.loadSettings;
export const updateSettings = pageStore.updateSettings;
export const getSettings = pageStore.getSettings;

// The accessor of the page's cache; the calling component renders again whenever the cache changes.
export function useSettings(): SettingsAccessor {
  useSyncExternalStore(pageStore.subscribe, pageStore.getSettings);
  return pageAccessor;
}

// Reads the page's settings cache as it stands when the component mounts, that once, and hands it to
// `apply` as the accessors answer, after the first render's effects (which go out with the component's
// first values). A later change, such as one in the settings dialog, reaches the component when it
// mounts anew.
export function useSettingsOnceAtMount(apply: (settings: PageSettings) => void): void {
  const applyAtMount = useRef(apply);
  useEffect(() => {
    let mounted = true;
    void Promise.resolve(pageStore.getSettings()).then((atMount) => {
      if (mounted) applyAtMount.current(atMount);
    });
    return () => {
      mounted = false;
    };
  }, []);
}

export { pageStore };
