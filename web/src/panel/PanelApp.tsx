import { createElement, useCallback, useEffect, useState, type ComponentType } from 'react';
import { invoke } from '../shared/bridge';
import { clampWeekCount } from '../shared/calendarWeeks';
import { roundCoordinate } from '../shared/coordinates';
import { useSettings, useSettingsOnceAtMount } from '../shared/settings';
import type { Idea, PageSettings, TabKey, Task } from '../shared/types';
import { useReminderScheduler } from './reminders';
import { SettingsModal } from './SettingsModal';
import { PANEL_TABS, isPanelTab } from './tabs';

const BOLT = 'M13 2L4 14h7l-2 8 11-12h-7l2-8z';

function GearIcon() {
  return (
    <svg viewBox="0 0 24 24" width="18" height="18" fill="none" stroke="currentColor" strokeWidth="2">
      <circle cx="12" cy="12" r="3" />
      <path d="M19.4 15a1.65 1.65 0 0 0 .33 1.82l.06.06a2 2 0 1 1-2.83 2.83l-.06-.06a1.65 1.65 0 0 0-1.82-.33 1.65 1.65 0 0 0-1 1.51V21a2 2 0 1 1-4 0v-.09a1.65 1.65 0 0 0-1-1.51 1.65 1.65 0 0 0-1.82.33l-.06.06a2 2 0 1 1-2.83-2.83l.06-.06a1.65 1.65 0 0 0 .33-1.82 1.65 1.65 0 0 0-1.51-1H3a2 2 0 1 1 0-4h.09a1.65 1.65 0 0 0 1.51-1 1.65 1.65 0 0 0-.33-1.82l-.06-.06a2 2 0 1 1 2.83-2.83l.06.06a1.65 1.65 0 0 0 1.82.33H9a1.65 1.65 0 0 0 1-1.51V3a2 2 0 1 1 4 0v.09a1.65 1.65 0 0 0 1 1.51 1.65 1.65 0 0 0 1.82-.33l.06-.06a2 2 0 1 1 2.83 2.83l-.06.06a1.65 1.65 0 0 0-.33 1.82V9a1.65 1.65 0 0 0 1.51 1H21a2 2 0 1 1 0 4h-.09a1.65 1.65 0 0 0-1.51 1z" />
    </svg>
  );
}

export function PanelApp() {
  const settings = useSettings();
  const [tasks, setTasks] = useState<Task[]>([]);
  const [ideas, setIdeas] = useState<Idea[]>([]);
  const [activeTab, setActiveTab] = useState<TabKey>('tasks');
  const [settingsOpen, setSettingsOpen] = useState(false);

  useReminderScheduler(tasks);

  const loadData = useCallback(async () => {
    try {
      const [nextTasks, nextIdeas] = await Promise.all([invoke('get_tasks'), invoke('get_ideas')]);
      setTasks(nextTasks);
      setIdeas(nextIdeas);
    } catch (error) {
      console.error('Failed to load data:', error);
    }
  }, []);

  // A stored name that matches no tab would leave the panel empty: such a name means the tasks.
  useSettingsOnceAtMount((stored) => setActiveTab(isPanelTab(stored.active_tab) ? stored.active_tab : 'tasks'));

  useEffect(() => {
    void settings.setActiveTab(activeTab);
    invoke('get_floatball_position')
      .then(async ([x, y]) => {
        const weeks = clampWeekCount(await settings.getCalendarWeeks());
        await invoke('panel_refresh', {
          tab: activeTab,
          weeks,
          floatballX: roundCoordinate(x),
          floatballY: roundCoordinate(y),
        });
      })
      .catch((error) => console.error(error));
  }, [activeTab, settings]);

  useEffect(() => {
    void loadData();
  }, [loadData]);

  const saveSettingsPatch = useCallback((patch: Partial<PageSettings>) => settings.updateSettings(patch), [settings]);

  const handleHide = async () => {
    try {
      await invoke('hide_panel');
    } catch (error) {
      console.error('Failed to hide panel:', error);
    }
  };

  const tab = PANEL_TABS.find((entry) => entry.key === activeTab);

  return (
    <div className="panel">
      <div className="panel-header" data-drag-region="true">
        <h1 data-drag-region="true">
          <svg className="header-icon" viewBox="0 0 24 24" width="20" height="20">
            <path fill="white" d={BOLT} />
          </svg>
          岚札
        </h1>
        <div className="header-tabs">
          {PANEL_TABS.map((entry) => (
            <button
              key={entry.key}
              className={entry.key === activeTab ? 'tab-btn active' : 'tab-btn'}
              onClick={() => setActiveTab(entry.key)}
            >
              {entry.icon}
              {entry.label}
            </button>
          ))}
        </div>
        <div className="header-actions">
          <button className="settings-btn" title="设置" onClick={() => setSettingsOpen(true)}>
            <GearIcon />
          </button>
          <button className="hide-btn" title="隐藏" onClick={() => void handleHide()}>
            ✕
          </button>
        </div>
      </div>
      <div className="panel-content">
        {tab &&
          createElement(tab.component as ComponentType<object>, {
            key: tab.key,
            ...tab.getProps({ tasks, ideas, onRefresh: loadData }),
          })}
      </div>
      {settingsOpen && <SettingsModal isOpen onClose={() => setSettingsOpen(false)} onSave={saveSettingsPatch} />}
    </div>
  );
}
