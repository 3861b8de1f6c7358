import type { ReactNode } from 'react';
import { useDialog } from '../../shared/dialog';
import './dialogs.css';

export interface DialogFrameProps {
  // Step dialogs stand above the task dialog that opened them.
  stepModal?: boolean;
  onBackdrop: () => void;
  // Clicks inside the box stop there; the owner may still want to hear of them (to close a menu).
  onBoxClick?: () => void;
  // The views give these dialogs their keys themselves; the frame moves the focus in and back.
  returnFocus?: boolean;
  children: ReactNode;
}

export function DialogFrame({ stepModal, onBackdrop, onBoxClick, returnFocus, children }: DialogFrameProps) {
  const box = useDialog({ returnFocus });
  return (
    <div className={stepModal ? 'modal-overlay step-modal' : 'modal-overlay'} onClick={onBackdrop}>
      <div
        className="modal"
        {...box}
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
