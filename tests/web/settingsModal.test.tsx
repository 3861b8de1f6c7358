import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AppSettings, PageSettings } from '../../web/src/shared/types';
import { deferred, installHostBridge, quietConsole, rejectWith, type BridgeRecorder } from './hostBridge';

const stored = (patch: Partial<AppSettings> = {}): Partial<AppSettings> => ({
  theme_mode: 'system',
  show_completed: false,
  notification_duration: 10,
  reminder_before_task: [15],
  reminder_before_step: [5],
  calendar_weeks: 3,
  ideas_sort_by: 'updated_at',
  ...patch,
});

describe('settings dialog', () => {
  let bridge: BridgeRecorder;
  let onClose: ReturnType<typeof vi.fn>;

  // The first import transforms the dialog's modules; each test then only runs them afresh.
  beforeAll(() => import('../../web/src/panel/SettingsModal'), 30000);
  beforeEach(() => {
    vi.resetModules();
    quietConsole();
    bridge = installHostBridge({ load_app_settings: () => stored(), get_app_version: () => '3.1.7' });
    onClose = vi.fn();
  });
  afterEach(() => cleanup());

  // Opens the dialog over a freshly loaded cache, as the panel does; answers the commands sent after loading.
  const open = async () => {
    const settings = await import('../../web/src/shared/settings');
    const { SettingsModal } = await import('../../web/src/panel/SettingsModal');
    await settings.loadSettings();
    bridge.calls.length = 0;
    render(<SettingsModal isOpen onClose={onClose} onSave={settings.updateSettings} />);
    await act(async () => undefined);
    return settings;
  };
  const section = (label: string) =>
    act(async () => fireEvent.click(screen.getByText(label, { selector: '.settings-nav-label' })));
  const click = (element: Element) => act(async () => fireEvent.click(element));
  const savedSettings = () => bridge.argsOf('save_app_settings').map((a) => a.settings as PageSettings);
  const option = (text: string) => screen.getByText(text, { selector: 'button' });
  const activeOptions = () => [...document.querySelectorAll('.settings-option-btn.active')].map((b) => b.textContent);

  it('opens on 全局 with the stored theme, reads nothing more than the version, and closes without saving', async () => {
    await open();
    expect(document.querySelector('.settings-nav-item.active')?.textContent).toBe('🌐全局');
    expect(document.querySelector('.settings-content-header h3')?.textContent).toBe('全局');
    expect((screen.getByLabelText('跟随系统') as HTMLInputElement).checked).toBe(true);

    await click(document.querySelector('.settings-modal')!);
    expect(onClose).not.toHaveBeenCalled();
    await click(screen.getByText('✕'));
    await click(document.querySelector('.settings-modal-overlay')!);
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(bridge.commands()).toEqual(['get_app_version']);
  });

  it('takes the focus and closes on Escape without saving', async () => {
    await open();
    expect(document.querySelector('.settings-modal')?.contains(document.activeElement)).toBe(true);
    await act(async () => void fireEvent.keyDown(document.activeElement!, { key: 'Escape' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(bridge.commands()).toEqual(['get_app_version']);
  });

  it('shows 加载中... until the values are read', async () => {
    const settings = await import('../../web/src/shared/settings');
    const { SettingsModal } = await import('../../web/src/panel/SettingsModal');
    render(<SettingsModal isOpen onClose={onClose} onSave={settings.updateSettings} />);
    expect(document.querySelector('.settings-loading')?.textContent).toBe('加载中...');
    await act(async () => undefined);
    expect(document.querySelector('.settings-loading')).toBeNull();
  });

  it('renders nothing while not open', async () => {
    const { SettingsModal } = await import('../../web/src/panel/SettingsModal');
    render(<SettingsModal isOpen={false} onClose={onClose} onSave={async () => undefined} />);
    expect(document.body.textContent).toBe('');
  });

  // Each control kind saves the whole object with the one changed key; a click on the chosen value saves nothing.
  it.each([
    ['a switch', '任务', () => screen.getByLabelText('显示已完成任务'), { show_completed: true }],
    ['a single choice', '任务', () => option('15秒'), { notification_duration: 15 }],
    ['a single choice of numbers', '任务', () => option('1'), { calendar_weeks: 1 }],
    ['a vertical single choice', '想法', () => option('按内容'), { ideas_sort_by: 'content' }],
    ['a radio button', '全局', () => screen.getByLabelText('深色'), { theme_mode: 'dark' }],
    ['a pages-only switch', '想法', () => screen.getByLabelText('已实现/已归档放最后'), { ideas_completed_last: true }],
  ])('%s saves its key at once', async (_kind, sectionLabel, control, patch) => {
    const settings = await open();
    const before = settings.getSettings();
    await section(sectionLabel);
    await click(control());
    expect(savedSettings()).toEqual([{ ...before, ...patch }]);
    expect(settings.getSettings()).toEqual({ ...before, ...patch });
  });

  it('clicking the chosen value saves nothing', async () => {
    await open();
    await section('任务');
    await click(option('10秒'));
    await click(option('3'));
    await section('全局');
    await click(screen.getByLabelText('跟随系统'));
    expect(bridge.commands()).toEqual(['get_app_version']);
  });

  it('keeps the lead times in click order, removes a clicked one and may empty the list', async () => {
    await open();
    await section('任务');
    const taskLeads = () => document.querySelectorAll('.settings-btn-group')[1]!.querySelectorAll('button');
    const lead = (minutes: number) => [...taskLeads()].find((b) => b.textContent === `${minutes}分钟`)!;
    for (const minutes of [30, 5, 15, 30, 5]) await click(lead(minutes));
    expect(savedSettings().map((s) => s.reminder_before_task)).toEqual([[15, 30], [15, 30, 5], [30, 5], [5], []]);
    expect([...taskLeads()].filter((b) => b.classList.contains('active'))).toEqual([]);
  });

  it.each([
    [
      'missing lists read as [5]',
      { reminder_before_task: undefined, reminder_before_step: undefined },
      ['5分钟', '5分钟'],
    ],
    ['an empty list stays empty', { reminder_before_task: [], reminder_before_step: [30, 10] }, ['10分钟', '30分钟']],
  ])('%s', async (_case, lists, active) => {
    bridge.handle('load_app_settings', () => ({ ...stored(), ...lists }));
    await open();
    await section('任务');
    expect(activeOptions().filter((text) => text?.endsWith('分钟'))).toEqual(active);
  });

  it('after a failed save the control shows the stored value again', async () => {
    await open();
    await section('任务');
    const save = deferred<null>();
    bridge.handle('save_app_settings', () => save.promise);
    const toggle = screen.getByLabelText('显示已完成任务');
    await click(toggle);
    // The click shows at once, before the save has answered.
    expect(toggle.classList.contains('on')).toBe(true);
    await act(async () => save.reject('disk full'));
    expect(toggle.classList.contains('on')).toBe(false);

    bridge.handle('save_app_settings', rejectWith('disk full'));
    await click(option('5秒'));
    expect(activeOptions()).toContain('10秒');
    expect(activeOptions()).not.toContain('5秒');
  });

  it('the version row waits for its answer, and keeps waiting when it fails', async () => {
    const version = deferred<string>();
    bridge.handle('get_app_version', () => version.promise);
    await open();
    await section('关于');
    const versionRow = () => screen.getByText('版本').nextElementSibling?.textContent;
    expect(versionRow()).toBe('加载中...');
    await act(async () => version.resolve('3.1.7'));
    expect(versionRow()).toBe('v3.1.7');

    cleanup();
    bridge.handle('get_app_version', rejectWith('no version'));
    await open();
    await section('关于');
    expect(versionRow()).toBe('加载中...');
  });

  it('the site row opens the product site through the shell', async () => {
    await open();
    await section('关于');
    await click(screen.getByText('官网'));
    expect(bridge.calls.at(-1)).toEqual({ command: 'plugin:shell|open', args: { path: 'https://vexa9.com/pindle' } });
  });

  describe('feedback', () => {
    const text = () => document.querySelector('.feedback-textarea') as HTMLTextAreaElement;
    const send = () => screen.getByText('发送邮件') as HTMLButtonElement;
    const type = (value: string) => act(async () => fireEvent.change(text(), { target: { value } }));

    it('is disabled while the text is blank and sends nothing', async () => {
      await open();
      await section('反馈');
      expect(text().placeholder).toBe('请描述您遇到的问题...');
      await type('  \n ');
      expect(send().disabled).toBe(true);
      await click(send());
      expect(bridge.commands()).toEqual(['get_app_version']);
    });

    it.each([
      [
        '请求帮助',
        ' 打不开 ',
        'mailto:feedback@vexa9.com?subject=%E5%B2%9A%E6%9C%AD%20-%20%E5%B8%AE%E5%8A%A9%E8%AF%B7%E6%B1%82&body=%20%E6%89%93%E4%B8%8D%E5%BC%80%20',
      ],
      [
        '功能建议',
        '第一行\n第二行 (a&b)?',
        'mailto:feedback@vexa9.com?subject=%E5%B2%9A%E6%9C%AD%20-%20%E5%8A%9F%E8%83%BD%E5%BB%BA%E8%AE%AE&body=%E7%AC%AC%E4%B8%80%E8%A1%8C%0A%E7%AC%AC%E4%BA%8C%E8%A1%8C%20(a%26b)%3F',
      ],
    ])('as %s sends the mail link byte for byte, the text kept', async (typeLabel, body, link) => {
      await open();
      await section('反馈');
      await click(option(typeLabel));
      await type(body);
      await click(send());
      expect(bridge.calls.at(-1)).toEqual({ command: 'plugin:shell|open', args: { path: link } });
      expect(text().value).toBe(body);
    });

    it('keeps the typed text and type across section switches', async () => {
      await open();
      await section('反馈');
      await click(option('功能建议'));
      await type('留着');
      await section('关于');
      await section('反馈');
      expect(text().value).toBe('留着');
      expect(text().placeholder).toBe('请描述您的功能建议...');
    });
  });
});
