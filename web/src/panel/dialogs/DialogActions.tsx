export interface DialogActionsProps {
  confirmLabel: string;
  confirmDisabled?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

// 取消 and the confirming button at the foot of a dialog.
export function DialogActions({ confirmLabel, confirmDisabled, onConfirm, onCancel }: DialogActionsProps) {
  return (
    <div className="modal-actions">
      <button className="cancel-btn" onClick={onCancel}>
        取消
      </button>
      <button className="confirm-btn" disabled={confirmDisabled} onClick={onConfirm}>
        {confirmLabel}
      </button>
    </div>
  );
}

// What the task and step dialogs have in common besides their fields.
export interface DialogShellProps extends DialogActionsProps {
  description: string;
  onDescriptionChange: (value: string) => void;
  descriptionPlaceholder: string;
  plainDescription?: boolean;
  onBackdrop: () => void;
  onBoxClick?: () => void;
}
