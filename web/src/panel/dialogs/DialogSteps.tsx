import type { MouseEvent } from 'react';
import type { StepStatus } from '../../shared/types';
import { StatusMark } from './StatusMark';

export interface DialogStepEntry {
  key: string;
  status: StepStatus;
  content: string;
  description: string;
}

export interface DialogStepsProps {
  entries: readonly DialogStepEntry[];
  // A click on the mark opens the step status menu at the pointer.
  onMark: (index: number, event: MouseEvent) => void;
  // Pending steps open their editor on a click, stored ones on a double click.
  openOn: 'click' | 'doubleClick';
  onOpen: (index: number) => void;
  onDelete: (index: number) => void;
}

export function DialogSteps({ entries, onMark, openOn, onOpen, onDelete }: DialogStepsProps) {
  return (
    <div className="modal-steps-list">
      {entries.map((entry, index) => (
        <div className="modal-step-item" key={entry.key}>
          <StatusMark
            status={entry.status}
            onClick={(event) => {
              // The opening click closes no menu, the one it opens least of all.
              event.stopPropagation();
              onMark(index, event);
            }}
          />
          <div
            className="modal-step-info"
            title={openOn === 'doubleClick' ? '双击编辑' : undefined}
            onClick={openOn === 'click' ? () => onOpen(index) : undefined}
            onDoubleClick={openOn === 'doubleClick' ? () => onOpen(index) : undefined}
          >
            <span className="modal-step-content">{entry.content}</span>
            {entry.description !== '' && <span className="modal-step-desc">{entry.description}</span>}
          </div>
          <button className="modal-step-delete" onClick={() => onDelete(index)}>
            ×
          </button>
        </div>
      ))}
    </div>
  );
}
