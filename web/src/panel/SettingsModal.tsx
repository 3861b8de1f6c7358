import { useEffect, useRef, useState } from 'react';
import { invoke } from '../shared/bridge';
import { useDialog } from '../shared/dialog';
import { useSettings, useSettingsOnceAtMount } from '../shared/settings';
import type { PageSettings } from '../shared/types';
import { AboutSection } from './settings/AboutSection';
import { SettingsControl } from './settings/controls';
import type { FeedbackType } from './settings/external';
import { FeedbackSection } from './settings/FeedbackSection';
import {
  DIALOG_SETTINGS,
  SECTION_BOXES,
  SETTINGS_SECTIONS,
  type DialogSetting,
  type DialogValues,
  type SectionKey,
} from './settings/sections';
import './settings/settings.css';

export interface SettingsModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSave: (patch: Partial<PageSettings>) => Promise<void>;
}

// A missing lead-time list reads as the default [5]; an empty one stays empty.
function shown(key: DialogSetting, value: unknown): unknown {
  if ((key === 'reminder_before_task' || key === 'reminder_before_step') && value === undefined) return [5];
  return value;
}

export function SettingsModal({ isOpen, ...props }: SettingsModalProps) {
  return isOpen ? <OpenSettings {...props} /> : null;
}

function OpenSettings({ onClose, onSave }: Omit<SettingsModalProps, 'isOpen'>) {
  const settings = useSettings();
  const box = useDialog({ onEscape: onClose });
  const [section, setSection] = useState<SectionKey>('global');
  const [loading, setLoading] = useState(true);
  const [values, setValues] = useState<DialogValues>({});
  const [version, setVersion] = useState('');
  const [feedbackType, setFeedbackType] = useState<FeedbackType>('help');
  const [feedbackText, setFeedbackText] = useState('');
  // Saves of one setting still unanswered: the control shows the stored value once the last has answered.
  const unanswered = useRef(new Map<DialogSetting, number>());

  useEffect(() => {
    let mounted = true;
    invoke('get_app_version').then(
      (answer) => mounted && setVersion(answer),
      () => undefined,
    );
    return () => {
      mounted = false;
    };
  }, []);

  useSettingsOnceAtMount((stored) => {
    setValues(Object.fromEntries(DIALOG_SETTINGS.map((key) => [key, shown(key, stored[key])])));
    setLoading(false);
  });

  const change = (key: DialogSetting, next: unknown) => {
    setValues((current) => ({ ...current, [key]: next }));
    unanswered.current.set(key, (unanswered.current.get(key) ?? 0) + 1);
    void onSave({ [key]: next }).then(() => {
      const left = (unanswered.current.get(key) ?? 1) - 1;
      unanswered.current.set(key, left);
      // A failed save leaves the cache as it was: show what is stored, not what was clicked.
      if (left === 0) setValues((current) => ({ ...current, [key]: shown(key, settings.getSettings()[key]) }));
    });
  };

  const current = SETTINGS_SECTIONS.find((entry) => entry.key === section);

  const body = () => {
    if (section === 'feedback') {
      return (
        <FeedbackSection
          type={feedbackType}
          text={feedbackText}
          onTypeChange={setFeedbackType}
          onTextChange={setFeedbackText}
        />
      );
    }
    if (section === 'about') return <AboutSection version={version} />;
    return SECTION_BOXES[section].map((box, boxIndex) => (
      <div className="settings-section" key={boxIndex}>
        {box.map((group) => [
          <h4 className="settings-section-title" key={group.title}>
            {group.title}
          </h4>,
          ...group.controls.map((control) => (
            <SettingsControl key={control.key} control={control} values={values} onChange={change} />
          )),
        ])}
      </div>
    ));
  };

  return (
    <div className="settings-modal-overlay" onClick={onClose}>
      <div className="settings-modal" {...box} onClick={(event) => event.stopPropagation()}>
        <div className="settings-sidebar">
          <div className="settings-sidebar-header">
            <h3>设置</h3>
          </div>
          <nav className="settings-nav">
            {SETTINGS_SECTIONS.map((entry) => (
              <button
                key={entry.key}
                className={entry.key === section ? 'settings-nav-item active' : 'settings-nav-item'}
                onClick={() => setSection(entry.key)}
              >
                <span className="settings-nav-icon">{entry.icon}</span>
                <span className="settings-nav-label">{entry.label}</span>
              </button>
            ))}
          </nav>
        </div>
        <div className="settings-content">
          <div className="settings-content-header">
            <h3>{current?.label}</h3>
            <button className="settings-close-btn" onClick={onClose}>
              ✕
            </button>
          </div>
          <div className="settings-content-body">
            {loading ? <div className="settings-loading">加载中...</div> : body()}
          </div>
        </div>
      </div>
    </div>
  );
}
