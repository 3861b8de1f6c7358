import type { ReactNode } from 'react';
import './dialogs.css';

export interface DialogFrameProps {
  // Step dialogs stand above the task dialog that opened them.
  stepModal?: boolean;
  onBackdrop: () => void;
  // Clicks inside the box stop there; the owner may still want to hear of them (to close a menu).
  onBoxClick?: () => void;
  children: ReactNode;
}

export function DialogFrame({ stepModal, onBackdrop, onBoxClick, children }: DialogFrameProps) {
  return (
    <div className={stepModal ? 'modal-overlay step-modal' : 'modal-overlay'} onClick={onBackdrop}>
      <div
        className="modal"
        onClick={(event) => {
          event.stopPropagation();
          onBoxClick?.();
        }}
      >
        {children}
      </div>
    </div>
  );
}
