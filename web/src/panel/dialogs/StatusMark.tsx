import type { MouseEvent } from 'react';
import { statusLabels, statusMarks } from '../../shared/status';
import type { StepStatus } from '../../shared/types';

export function StatusMark({ status, onClick }: { status: StepStatus; onClick?: (event: MouseEvent) => void }) {
  return (
    <span className={`step-checkbox ${status.toLowerCase()}`} title={statusLabels[status]} onClick={onClick}>
      {statusMarks[status]}
    </span>
  );
}
