// Which colour scheme a page shows: the one the theme setting names, or the desktop's while it says
// "system". The page's root element carries it as data-theme, which shared/theme.css keys its colours on.
import { invoke } from './bridge';
import type { PageSettings } from './types';

export type ColorScheme = 'light' | 'dark';

// "light" and "dark" hold whatever the desktop says; "system" and any other text follow it.
export function appliedScheme(themeMode: unknown, desktopDark: boolean): ColorScheme {
  if (themeMode === 'light' || themeMode === 'dark') return themeMode;
  return desktopDark ? 'dark' : 'light';
}

// Raised by the native side in every themed page once the settings are saved with a new mode, so that a
// change in the panel's settings dialog shows in the other windows at once.
export const THEME_MODE_EVENT = 'pindle-theme-mode';

export interface PageTheme {
  setMode(themeMode: unknown): void;
}

// The desktop's colour scheme as WebKit reports it, live.
const desktopScheme = (): MediaQueryList => window.matchMedia('(prefers-color-scheme: dark)');

// Applies the scheme now (the mode "system" until told otherwise) and again whenever the desktop's
// scheme, the native side's event or setMode changes it.
export function startPageTheme(root: HTMLElement = document.documentElement, desktop = desktopScheme()): PageTheme {
  let mode: unknown = 'system';
  const apply = () => {
    root.dataset.theme = appliedScheme(mode, desktop.matches);
  };
  desktop.addEventListener('change', apply);
  window.addEventListener(THEME_MODE_EVENT, (event) => {
    mode = (event as CustomEvent<unknown>).detail;
    apply();
  });
  apply();
  return {
    setMode(next) {
      mode = next;
      apply();
    },
  };
}

export interface SettingsSource {
  getSettings(): Pick<PageSettings, 'theme_mode'>;
  subscribe(listener: () => void): () => void;
}

// A page with a settings cache: the cache's mode, from its load on and after every saved change.
export function startThemeOfCache(cache: SettingsSource): PageTheme {
  const theme = startPageTheme();
  cache.subscribe(() => theme.setMode(cache.getSettings().theme_mode));
  return theme;
}

// A page without one reads the stored mode once; a failed read leaves it following the desktop.
export function startThemeOfStoredSettings(): PageTheme {
  const theme = startPageTheme();
  invoke('load_app_settings').then(
    (stored) => theme.setMode(stored.theme_mode),
    (error: unknown) => console.error('Failed to load the theme mode:', error),
  );
  return theme;
}
