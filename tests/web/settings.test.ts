import { beforeEach, describe, expect, it } from 'vitest';
import { panelLocalSettings } from '../../web/src/panel/localSettings';
import { DEFAULT_SETTINGS, createSettingsStore } from '../../web/src/shared/settings';
import type { PageSettings } from '../../web/src/shared/types';
import { deferred, installHostBridge, quietConsole, rejectWith } from './hostBridge';

const stored = (patch: Partial<PageSettings> = {}): PageSettings => {
  const { ideas_completed_last: _dropped, ...native } = DEFAULT_SETTINGS;
  return { ...native, calendar_sort_order: 'asc', calendar_completed_last: false, ...patch } as PageSettings;
};

describe('settings cache', () => {
  let console_: ReturnType<typeof quietConsole>;
  beforeEach(() => {
    console_ = quietConsole();
    localStorage.clear();
  });

  it('adopts the loaded record and saves the whole merged object', async () => {
    const bridge = installHostBridge({ load_app_settings: () => stored({ calendar_weeks: 4 }) });
    const store = createSettingsStore();
    await store.loadSettings();
    await store.updateSettings({ active_tab: 'ideas' });

    expect(bridge.commands()).toEqual(['load_app_settings', 'save_app_settings']);
    expect(bridge.argsOf('save_app_settings')[0]).toEqual({
      settings: stored({ calendar_weeks: 4, active_tab: 'ideas' }),
    });
    expect(store.getSettings().active_tab).toBe('ideas');
  });

  it('overlapping updates keep each other’s keys, and the last save agrees with the cache', async () => {
    const firstSave = deferred<null>();
    const bridge = installHostBridge({ load_app_settings: () => stored() });
    const store = createSettingsStore();
    await store.loadSettings();
    bridge.handle('save_app_settings', () => firstSave.promise);

    const first = store.updateSettings({ show_completed: true });
    bridge.handle('save_app_settings', () => null);
    const second = store.updateSettings({ calendar_weeks: 2 });
    firstSave.resolve(null);
    await Promise.all([first, second]);

    const saves = bridge.argsOf('save_app_settings').map((a) => a.settings as PageSettings);
    expect(saves).toHaveLength(2);
    expect(saves[1]).toMatchObject({ show_completed: true, calendar_weeks: 2 });
    expect(store.getSettings()).toEqual(saves[1]);
  });

  it('a failed save leaves the cache as it was and still resolves', async () => {
    installHostBridge({ load_app_settings: () => stored(), save_app_settings: rejectWith('disk full') });
    const store = createSettingsStore();
    await store.loadSettings();
    await expect(store.updateSettings({ calendar_weeks: 1 })).resolves.toBeUndefined();
    expect(store.getSettings().calendar_weeks).toBe(3);
    expect(console_.error).toHaveBeenCalledWith('Failed to save settings:', 'disk full');
  });

  it('after a failed load it works on the page defaults and never saves them over the stored settings', async () => {
    const bridge = installHostBridge({ load_app_settings: rejectWith('unreadable') });
    const store = createSettingsStore();
    await store.loadSettings();
    expect(store.getSettings()).toEqual(DEFAULT_SETTINGS);

    await store.updateSettings({ active_tab: 'tasks' });
    expect(bridge.commands()).not.toContain('save_app_settings');
    expect(console_.error).toHaveBeenCalledWith('Failed to load settings:', 'unreadable');
  });

  it('an update after a failed load loads again first and saves on what it then read', async () => {
    const bridge = installHostBridge({ load_app_settings: rejectWith('busy') });
    const store = createSettingsStore();
    await store.loadSettings();
    bridge.handle('load_app_settings', () => stored({ notification_duration: 30 }));

    await store.updateSettings({ active_tab: 'calendar' });
    expect(bridge.commands()).toEqual(['load_app_settings', 'load_app_settings', 'save_app_settings']);
    expect(bridge.argsOf('save_app_settings')[0]?.settings).toMatchObject({
      notification_duration: 30,
      active_tab: 'calendar',
    });
  });

  describe('ideas_completed_last, which the native record drops', () => {
    const KEY = 'pindle_ideas_completed_last';
    // The panel page keeps the switch in its web storage.
    const startPage = async () => {
      const store = createSettingsStore();
      store.keepLocally(panelLocalSettings);
      await store.loadSettings();
      return store;
    };

    it('is kept in the page storage and read with the settings at the next start', async () => {
      const bridge = installHostBridge({ load_app_settings: () => stored() });
      const first = await startPage();
      expect(first.getSettings().ideas_completed_last).toBeUndefined();
      await first.updateSettings({ ideas_completed_last: true });
      await first.updateSettings({ calendar_weeks: 2 });
      expect(bridge.argsOf('save_app_settings')[1]?.settings).toMatchObject({ ideas_completed_last: true });

      const next = await startPage();
      expect(next.getSettings()).toEqual({ ...stored(), ideas_completed_last: true });
      await next.updateSettings({ ideas_completed_last: false });
      expect((await startPage()).getSettings().ideas_completed_last).toBe(false);
    });

    it('is not stored when the save fails, and is read even when the native load fails', async () => {
      installHostBridge({ load_app_settings: () => stored(), save_app_settings: rejectWith('disk full') });
      await (await startPage()).updateSettings({ ideas_completed_last: false });
      expect(localStorage.getItem(KEY)).toBeNull();

      localStorage.setItem(KEY, 'false');
      installHostBridge({ load_app_settings: rejectWith('unreadable') });
      expect((await startPage()).getSettings()).toEqual({ ...DEFAULT_SETTINGS, ideas_completed_last: false });
    });

    it.each([['yes'], ['1'], ['{'], ['null']])('a stored %j that is no flag counts as absent', async (text) => {
      installHostBridge({ load_app_settings: () => stored() });
      localStorage.setItem(KEY, text);
      expect('ideas_completed_last' in (await startPage()).getSettings()).toBe(false);
    });
  });

  it('toggleCollapsedTask appends an absent id and removes every copy of a present one', async () => {
    installHostBridge({ load_app_settings: () => stored({ collapsed_tasks: ['a', 'b', 'a'] }) });
    const store = createSettingsStore();
    await store.loadSettings();
    const settings = store.accessor();
    await expect(settings.toggleCollapsedTask('c')).resolves.toEqual(['a', 'b', 'a', 'c']);
    await expect(settings.toggleCollapsedTask('a')).resolves.toEqual(['b', 'c']);
    expect(store.getSettings().collapsed_tasks).toEqual(['b', 'c']);
  });

  it('offers a getter and a setter for every key, named in CamelCase', async () => {
    const bridge = installHostBridge({ load_app_settings: () => stored() });
    const store = createSettingsStore();
    await store.loadSettings();
    const settings = store.accessor() as unknown as Record<string, (value?: unknown) => Promise<unknown>>;
    const call = (name: string, value?: unknown) => {
      const member = settings[name];
      if (!member) throw new Error(`no accessor ${name}`);
      return member(value);
    };
    const names: [keyof PageSettings, string][] = [
      ['active_tab', 'ActiveTab'],
      ['ideas_completed_last', 'IdeasCompletedLast'],
      ['calendar_step_strikethrough', 'CalendarStepStrikethrough'],
      ['reminder_before_step', 'ReminderBeforeStep'],
    ];
    for (const [key, name] of names) {
      await call(`set${name}`, 'x');
      await expect(call(`get${name}`)).resolves.toBe('x');
      expect(bridge.calls.at(-1)?.args.settings).toMatchObject({ [key]: 'x' });
    }
    expect(Object.keys(settings).filter((n) => n.startsWith('get') && n !== 'getSettings')).toHaveLength(20);
  });
});
