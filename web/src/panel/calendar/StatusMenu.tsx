import { useEffect } from 'react';
import { statusMarks, statusMenuEntries } from '../../shared/status';
import type { TaskStatus } from '../../shared/types';

export interface StatusMenuProps {
  x: number;
  y: number;
  onChoose: (status: TaskStatus) => void;
  onClose: () => void;
}

// A status menu at a point of the viewport. It closes at the next click that reaches the document;
// the listener goes on after a zero-delay timer, so the click that opened the menu does not count.
export function StatusMenu({ x, y, onChoose, onClose }: StatusMenuProps) {
  useEffect(() => {
    const close = () => onClose();
    const timer = setTimeout(() => document.addEventListener('click', close, { once: true }), 0);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('click', close);
    };
  }, [onClose]);

  return (
    <div className="status-menu" style={{ left: x, top: y }}>
      {statusMenuEntries.map(({ status, label }) => (
        <div
          key={status}
          className="status-option"
          onClick={() => {
            onClose();
            onChoose(status);
          }}
        >
          <span className={`step-checkbox ${status.toLowerCase()}`}>{statusMarks[status]}</span>
          {label}
        </div>
      ))}
    </div>
  );
}
