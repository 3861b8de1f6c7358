import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSettingsStore } from '../../web/src/shared/settings';
import {
  THEME_MODE_EVENT,
  appliedScheme,
  startPageTheme,
  startThemeOfCache,
  startThemeOfStoredSettings,
} from '../../web/src/shared/theme';
import { installHostBridge, quietConsole, rejectWith } from './hostBridge';

// The desktop's prefers-color-scheme as WebKit reports it, switched by the test.
function fakeDesktop(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: dark,
    addEventListener: (_type: string, listener: () => void) => listeners.add(listener),
    switchTo(next: boolean) {
      query.matches = next;
      listeners.forEach((listener) => listener());
    },
  };
  return query;
}

const raise = (detail: unknown) => window.dispatchEvent(new CustomEvent(THEME_MODE_EVENT, { detail }));

describe('the applied scheme', () => {
  it.each([
    ['light', false, 'light'],
    ['light', true, 'light'],
    ['dark', false, 'dark'],
    ['dark', true, 'dark'],
    ['system', false, 'light'],
    ['system', true, 'dark'],
    // A mode the pages do not know follows the desktop, as "system" does.
    ['', true, 'dark'],
    ['Dark', false, 'light'],
    [undefined, true, 'dark'],
  ])('setting %j on a desktop that is dark: %s gives %s', (mode, desktopDark, scheme) => {
    expect(appliedScheme(mode, desktopDark)).toBe(scheme);
  });
});

describe('a page theme', () => {
  it('follows the desktop live while the mode is system, and holds a chosen mode whatever it does', () => {
    const root = document.createElement('html');
    const desktop = fakeDesktop(false);
    const theme = startPageTheme(root, desktop as unknown as MediaQueryList);
    expect(root.dataset.theme).toBe('light');
    desktop.switchTo(true);
    expect(root.dataset.theme).toBe('dark');

    theme.setMode('light');
    expect(root.dataset.theme).toBe('light');
    desktop.switchTo(false);
    desktop.switchTo(true);
    expect(root.dataset.theme).toBe('light');

    theme.setMode('system');
    expect(root.dataset.theme).toBe('dark');
  });

  it('takes the mode the native side raises after a save', () => {
    const root = document.createElement('html');
    const desktop = fakeDesktop(true);
    startPageTheme(root, desktop as unknown as MediaQueryList);
    raise('light');
    expect(root.dataset.theme).toBe('light');
    raise('system');
    expect(root.dataset.theme).toBe('dark');
    desktop.switchTo(false);
    expect(root.dataset.theme).toBe('light');
  });
});

describe('the theme of a page', () => {
  let desktop: ReturnType<typeof fakeDesktop>;
  let console_: ReturnType<typeof quietConsole>;
  beforeEach(() => {
    console_ = quietConsole();
    desktop = fakeDesktop(true);
    vi.stubGlobal('matchMedia', () => desktop);
    delete document.documentElement.dataset.theme;
  });
  afterEach(() => vi.unstubAllGlobals());
  const shown = () => document.documentElement.dataset.theme;

  it('with a settings cache: the desktop until the load, then the cache on every change', async () => {
    installHostBridge({ load_app_settings: () => ({ theme_mode: 'light' }) });
    const store = createSettingsStore();
    startThemeOfCache(store);
    expect(shown()).toBe('dark');

    await store.loadSettings();
    expect(shown()).toBe('light');
    await store.updateSettings({ theme_mode: 'system' });
    expect(shown()).toBe('dark');
  });

  it('with a cache whose save fails: the mode still shown is the stored one', async () => {
    const bridge = installHostBridge({ load_app_settings: () => ({ theme_mode: 'dark' }) });
    const store = createSettingsStore();
    startThemeOfCache(store);
    await store.loadSettings();
    bridge.handle('save_app_settings', rejectWith('disk full'));
    await store.updateSettings({ theme_mode: 'light' });
    expect(shown()).toBe('dark');
  });

  it('without one: the stored mode read once; a failed read keeps following the desktop', async () => {
    const bridge = installHostBridge({ load_app_settings: () => ({ theme_mode: 'light' }) });
    startThemeOfStoredSettings();
    await vi.waitFor(() => expect(shown()).toBe('light'));
    expect(bridge.commands()).toEqual(['load_app_settings']);

    installHostBridge({ load_app_settings: rejectWith('no settings') });
    startThemeOfStoredSettings();
    await vi.waitFor(() => expect(console_.error).toHaveBeenCalled());
    expect(shown()).toBe('dark');
  });
});

// The sheets read every colour from the tokens of shared/theme.css, which gives each a value per scheme.
describe('the style sheets', () => {
  const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web/src');
  const sheets = (readdirSync(source, { recursive: true }) as string[])
    .filter((name) => name.endsWith('.css'))
    .map((name) => ({ name, text: readFileSync(path.join(source, name), 'utf8').replace(/\/\*[\s\S]*?\*\//g, '') }));
  const theme = sheets.find((sheet) => sheet.name === path.join('shared', 'theme.css'))!.text;
  const block = (selector: string) => {
    const start = theme.indexOf(`${selector} {`);
    return theme.slice(start, theme.indexOf('\n}', start));
  };
  const tokens = (text: string) => new Set([...text.matchAll(/(--[\w-]+):/g)].map((m) => m[1]));
  const light = tokens(block(":root,\n:root[data-theme='light']"));
  const dark = tokens(block(":root[data-theme='dark']"));
  const common = tokens(block(':root'));

  it('hold no colour of their own', () => {
    const literal =
      /#[0-9a-f]{3,8}\b|\b(?:rgba?|hsla?|hwb|lab|lch|color)\(|\b(?:white|black|silver|gray|grey|red)\b(?!-)/gi;
    const found = sheets
      .filter((sheet) => sheet !== sheets.find((s) => s.text === theme))
      .flatMap((sheet) => [...sheet.text.matchAll(literal)].map((m) => `${sheet.name}: ${m[0]}`));
    expect(found).toEqual([]);
  });

  it('use only tokens that both schemes give a value', () => {
    expect([...light].filter((token) => !dark.has(token))).toEqual([]);
    expect([...dark].filter((token) => !light.has(token))).toEqual([]);
    const used = sheets.flatMap((sheet) => [...sheet.text.matchAll(/var\((--[\w-]+)\)/g)].map((m) => m[1]));
    expect(used.filter((token) => !light.has(token) && !common.has(token))).toEqual([]);
  });
});
