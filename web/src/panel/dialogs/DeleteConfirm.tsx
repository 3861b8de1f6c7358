import { DialogFrame } from './DialogFrame';

export interface DeleteConfirmProps {
  text: string;
  onConfirm: () => void;
  onClose: () => void;
}

export const DELETE_STEP_TEXT = '确定要删除此步骤吗？';
export const DELETE_TASK_TEXT = '确定要删除此任务吗？';

export function DeleteConfirm({ text, onConfirm, onClose }: DeleteConfirmProps) {
  return (
    <DialogFrame onBackdrop={onClose}>
      <h3>确认删除</h3>
      <p className="delete-confirm-text">{text}</p>
      <div className="modal-actions">
        <button className="cancel-btn" onClick={onClose}>
          取消
        </button>
        <button
          className="confirm-btn delete-confirm-btn"
          onClick={() => {
            onConfirm();
            onClose();
          }}
        >
          删除
        </button>
      </div>
    </DialogFrame>
  );
}
