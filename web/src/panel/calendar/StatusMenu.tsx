import { useEffect } from 'react';
import type { StepStatus } from '../../shared/types';
import { StatusMenu } from '../dialogs/StatusMenu';

export interface PointStatusMenuProps {
  x: number;
  y: number;
  onChoose: (status: StepStatus) => void;
  onClose: () => void;
}

// A status menu with its corner at a point of the viewport. It closes at the next click that reaches the
// document; the listener goes on after a zero-delay timer, so the click that opened the menu does not
// count.
export function PointStatusMenu({ x, y, onChoose, onClose }: PointStatusMenuProps) {
  useEffect(() => {
    const close = () => onClose();
    const timer = setTimeout(() => document.addEventListener('click', close, { once: true }), 0);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('click', close);
    };
  }, [onClose]);

  return (
    <StatusMenu
      className="status-menu"
      left={x}
      top={y}
      anchor={{ x, y }}
      onChoose={(status) => {
        onClose();
        onChoose(status);
      }}
    />
  );
}
