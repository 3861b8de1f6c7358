import { useState, type ReactNode } from 'react';
import { useDialog } from '../../shared/dialog';
import type { IdeaStatus } from '../../shared/types';
import { MdEditor } from '../markdown/MdEditor';
import { IDEA_STATUSES, ideaStatusLabels } from './ideaList';
import { stopClick } from './stopClick';

export interface IdeaDraft {
  title: string;
  content: string;
  tags: string;
}

export interface EditedIdeaDraft extends IdeaDraft {
  status: IdeaStatus;
}

interface FrameProps {
  heading?: string;
  onClose: () => void;
  children: ReactNode;
}

function IdeaDialogFrame({ heading, onClose, children }: FrameProps) {
  const box = useDialog({ onEscape: onClose });
  return (
    <div className="modal-overlay" onClick={onClose}>
      <div className="modal-content" {...box} onClick={stopClick}>
        <div className="modal-header">
          {heading && <h3>{heading}</h3>}
          <button className="modal-close" onClick={onClose}>
            ✕
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}

function ContentEditor({ value, onChange }: { value: string; onChange: (content: string) => void }) {
  return <MdEditor value={value} onChange={onChange} placeholder="写下你的想法..." minHeight="250px" />;
}

function Actions({ onClose, onSave, disabled }: { onClose: () => void; onSave: () => void; disabled: boolean }) {
  return (
    <div className="modal-actions">
      <button className="modal-cancel" onClick={onClose}>
        取消
      </button>
      <button className="modal-confirm" disabled={disabled} onClick={onSave}>
        保存
      </button>
    </div>
  );
}

// The inputs live in the dialog: a key typed there redraws the dialog alone, not the view behind it.
interface DialogProps<Draft> {
  initialDraft: Draft;
  // Told the inputs as they are when the dialog closes without saving.
  onClose: (draft: Draft) => void;
  onSave: (draft: Draft) => void;
  saving: boolean;
}

function useDraft<Draft>(initial: Draft): [Draft, (patch: Partial<Draft>) => void] {
  const [draft, setDraft] = useState(initial);
  return [draft, (patch) => setDraft((current) => ({ ...current, ...patch }))];
}

export const isBlank = (text: string) => text.trim() === '';

export function NewIdeaDialog({ initialDraft, onClose, onSave, saving }: DialogProps<IdeaDraft>) {
  const [draft, onDraftChange] = useDraft(initialDraft);
  const close = () => onClose(draft);
  return (
    <IdeaDialogFrame heading="记录想法" onClose={close}>
      <input
        className="modal-title-input"
        placeholder="标题"
        autoFocus
        value={draft.title}
        onChange={(event) => onDraftChange({ title: event.target.value })}
      />
      <ContentEditor value={draft.content} onChange={(content) => onDraftChange({ content })} />
      <div className="modal-tags">
        <input
          className="modal-tags-input"
          placeholder="添加标签，用逗号分隔"
          value={draft.tags}
          onChange={(event) => onDraftChange({ tags: event.target.value })}
        />
      </div>
      <Actions
        onClose={close}
        onSave={() => onSave(draft)}
        disabled={saving || isBlank(draft.title) || isBlank(draft.content)}
      />
    </IdeaDialogFrame>
  );
}

export function EditIdeaDialog({ initialDraft, onClose, onSave, saving }: DialogProps<EditedIdeaDraft>) {
  const [draft, onDraftChange] = useDraft(initialDraft);
  const close = () => onClose(draft);
  return (
    <IdeaDialogFrame onClose={close}>
      <input
        className="modal-title-input"
        placeholder="标题"
        value={draft.title}
        onChange={(event) => onDraftChange({ title: event.target.value })}
      />
      <div className="modal-status-row">
        <select
          className="modal-status-select"
          value={draft.status}
          onChange={(event) => onDraftChange({ status: event.target.value as IdeaStatus })}
        >
          {IDEA_STATUSES.map((status) => (
            <option key={status} value={status}>
              {ideaStatusLabels[status]}
            </option>
          ))}
        </select>
        <input
          className="modal-tags-input"
          placeholder="标签，用逗号分隔"
          value={draft.tags}
          onChange={(event) => onDraftChange({ tags: event.target.value })}
        />
      </div>
      <ContentEditor value={draft.content} onChange={(content) => onDraftChange({ content })} />
      <Actions onClose={close} onSave={() => onSave(draft)} disabled={saving} />
    </IdeaDialogFrame>
  );
}
