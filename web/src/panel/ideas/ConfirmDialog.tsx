import { useDialog } from '../../shared/dialog';
import { stopClick } from './stopClick';

export interface ConfirmDialogProps {
  message: string;
  onConfirm: () => void;
  onCancel: () => void;
  // While the confirmed deletion runs, its button is disabled.
  busy?: boolean;
}

export function ConfirmDialog({ message, onConfirm, onCancel, busy = false }: ConfirmDialogProps) {
  const box = useDialog({ onEscape: onCancel });
  return (
    <div className="modal-overlay" onClick={onCancel}>
      <div className="modal confirm-dialog" {...box} onClick={stopClick}>
        <h3>确认</h3>
        <p className="confirm-message">{message}</p>
        <div className="modal-actions">
          <button className="cancel-btn" onClick={onCancel}>
            取消
          </button>
          <button className="confirm-btn" disabled={busy} onClick={onConfirm}>
            删除
          </button>
        </div>
      </div>
    </div>
  );
}
