import { act, cleanup, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PageSettings } from '../../web/src/shared/types';
import { installHostBridge, quietConsole, rejectWith } from './hostBridge';

describe('useSettings', () => {
  beforeEach(() => {
    quietConsole();
    vi.resetModules();
  });
  afterEach(() => cleanup());

  it('renders its component again after a load and after each saved change, not after a failed one', async () => {
    const bridge = installHostBridge({
      load_app_settings: () => ({ calendar_weeks: 2 }) as PageSettings,
    });
    const { useSettings, loadSettings } = await import('../../web/src/shared/settings');
    let renders = 0;
    const Weeks = () => {
      renders += 1;
      const settings = useSettings();
      return (
        <button data-testid="weeks" onClick={() => void settings.setCalendarWeeks(4)}>
          {settings.getSettings().calendar_weeks}
        </button>
      );
    };
    render(<Weeks />);
    const weeks = screen.getByTestId('weeks');
    expect(weeks.textContent).toBe('3');

    await act(() => loadSettings());
    expect(weeks.textContent).toBe('2');
    await act(async () => weeks.click());
    expect(weeks.textContent).toBe('4');

    bridge.handle('save_app_settings', rejectWith('disk full'));
    const before = renders;
    await act(async () => weeks.click());
    expect(weeks.textContent).toBe('4');
    expect(renders).toBe(before);
  });

  it('useSettingsOnceAtMount hands over the cache as it stood at mount, once: a later change shows at the next mount', async () => {
    installHostBridge({ load_app_settings: () => ({ calendar_weeks: 2 }) as PageSettings });
    const { useSettingsOnceAtMount, loadSettings, updateSettings } = await import('../../web/src/shared/settings');
    await loadSettings();
    const applied: number[] = [];
    const Weeks = () => {
      const [weeks, setWeeks] = useState(0);
      useSettingsOnceAtMount((settings) => {
        applied.push(settings.calendar_weeks);
        setWeeks(settings.calendar_weeks);
      });
      return <span data-testid="weeks">{weeks}</span>;
    };
    const first = render(<Weeks />);
    expect(screen.getByTestId('weeks').textContent).toBe('0');
    await act(async () => undefined);
    expect(screen.getByTestId('weeks').textContent).toBe('2');

    await act(() => updateSettings({ calendar_weeks: 4 }));
    expect(screen.getByTestId('weeks').textContent).toBe('2');
    first.unmount();
    render(<Weeks />);
    await act(async () => undefined);
    expect(screen.getByTestId('weeks').textContent).toBe('4');
    expect(applied).toEqual([2, 4]);
  });
});
