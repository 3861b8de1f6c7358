import { useEffect, useState } from 'react';
import { todayString } from '../../shared/status';
import { DialogActions } from './DialogActions';
import { GrowingTextArea } from './DescriptionField';
import { DialogFrame } from './DialogFrame';
import { isBlank, workingDay } from './records';
import { TimeFields } from './TimeFields';

export interface AddStepFormProps {
  taskId: string;
  onAdd: (taskId: string, content: string, start: string, end: string, description: string) => void;
}

// The add-step field under a card's steps. Its dialog keeps what was typed when it is closed unconfirmed.
export function AddStepForm({ taskId, onAdd }: AddStepFormProps) {
  const [open, setOpen] = useState(false);
  const [content, setContent] = useState('');
  const [times, setTimes] = useState(() => workingDay(todayString()));
  const [description, setDescription] = useState('');

  const confirm = () => {
    if (isBlank(content)) return false;
    onAdd(taskId, content, times.start, times.end, description);
    setContent('');
    setDescription('');
    setTimes(workingDay(todayString()));
    setOpen(false);
    return true;
  };

  useEffect(() => {
    if (!open) return;
    // While the dialog is open, Escape anywhere closes it and Enter anywhere confirms it; a blank content
    // leaves Enter to the field it was pressed in.
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing) return;
      if (event.key === 'Escape') setOpen(false);
      else if (event.key === 'Enter' && !isBlank(content)) {
        event.preventDefault();
        confirm();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  });

  return (
    <div className="add-step">
      <input type="text" readOnly placeholder="添加步骤..." value={content} onFocus={() => setOpen(true)} />
      {open && (
        // Back on the field, the focus would open the dialog again.
        <DialogFrame onBackdrop={() => setOpen(false)} returnFocus={false}>
          <h3>添加步骤</h3>
          <input
            autoFocus
            type="text"
            placeholder="输入步骤内容..."
            value={content}
            onChange={(event) => setContent(event.target.value)}
          />
          <TimeFields
            rowClass="time-row"
            start={times.start}
            end={times.end}
            onStartChange={(start) => setTimes((current) => ({ ...current, start }))}
            onEndChange={(end) => setTimes((current) => ({ ...current, end }))}
          />
          <GrowingTextArea value={description} onChange={setDescription} placeholder="输入步骤描述（可选）..." />
          <DialogActions confirmLabel="添加" onConfirm={confirm} onCancel={() => setOpen(false)} />
        </DialogFrame>
      )}
    </div>
  );
}
