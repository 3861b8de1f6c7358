import type { PageSettings } from '../shared/types';

export interface SettingsModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSave: (patch: Partial<PageSettings>) => Promise<void>;
}

// The frame of the settings dialog; its sections arrive in their own change.
export function SettingsModal({ isOpen, onClose }: SettingsModalProps) {
  if (!isOpen) return null;
  return (
    <div className="modal-overlay settings-overlay" onClick={onClose}>
      <div className="modal settings-modal" onClick={(event) => event.stopPropagation()}>
        <h3>设置</h3>
        <div className="modal-actions">
          <button className="cancel-btn" onClick={onClose}>
            关闭
          </button>
        </div>
      </div>
    </div>
  );
}
