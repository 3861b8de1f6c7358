import { useEffect } from 'react';
import { statusMarks } from '../../shared/status';
import type { TaskStatus } from '../../shared/types';

// The menu's entries, in their order; "跳过" rather than the label "已跳过".
export const STATUS_MENU_ENTRIES: readonly { status: TaskStatus; label: string }[] = [
  { status: 'InProgress', label: '进行中' },
  { status: 'Completed', label: '已完成' },
  { status: 'Skipped', label: '跳过' },
  { status: 'Pending', label: '待处理' },
];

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
      {STATUS_MENU_ENTRIES.map(({ status, label }) => (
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
