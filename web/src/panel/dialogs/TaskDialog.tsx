import type { ReactNode } from 'react';
import { DialogActions, type DialogShellProps } from './DialogActions';
import { DescriptionField } from './DescriptionField';
import { DialogFrame } from './DialogFrame';
import { TIME_REFUSED_TEXT, timesRefused } from './records';
import { TimeFields } from './TimeFields';

// confirmDisabled, besides a refused time: a blank title in the new-task dialog, commands in flight.
export interface TaskDialogProps extends DialogShellProps {
  heading: string;
  // The edit dialog's delete button; with it the heading stands in a header row.
  headerAction?: ReactNode;
  // Shown before the title field in one row (the calendar's status dot).
  titlePrefix?: ReactNode;
  title: string;
  onTitleChange: (value: string) => void;
  timeRowClass: 'time-row' | 'modal-time-row';
  start: string;
  end: string;
  onStartChange: (value: string) => void;
  onEndChange: (value: string) => void;
  // Refuse a start that is not before the end: red fields, the message, and no confirming.
  checkTimes?: boolean;
  steps: ReactNode;
  onAddStep: () => void;
}

export function TaskDialog(props: TaskDialogProps) {
  const refused = Boolean(props.checkTimes) && timesRefused(props.start, props.end);
  const disabled = refused || Boolean(props.confirmDisabled);
  const confirm = () => {
    if (!disabled) props.onConfirm();
  };
  const titleField = (
    <input
      autoFocus
      type="text"
      placeholder="输入任务名称..."
      value={props.title}
      onChange={(event) => props.onTitleChange(event.target.value)}
      onKeyDown={(event) => {
        // The Enter that ends an input method's composition is not a confirmation.
        if (event.key === 'Enter' && !event.nativeEvent.isComposing) confirm();
      }}
    />
  );
  return (
    <DialogFrame onBackdrop={props.onBackdrop} onBoxClick={props.onBoxClick}>
      {props.headerAction ? (
        <div className="modal-header">
          <h3>{props.heading}</h3>
          {props.headerAction}
        </div>
      ) : (
        <h3>{props.heading}</h3>
      )}
      {props.titlePrefix ? (
        <div className="modal-title-row">
          {props.titlePrefix}
          {titleField}
        </div>
      ) : (
        titleField
      )}
      <TimeFields
        rowClass={props.timeRowClass}
        start={props.start}
        end={props.end}
        onStartChange={props.onStartChange}
        onEndChange={props.onEndChange}
        refused={refused}
      />
      {refused && <div className="time-check-error">{TIME_REFUSED_TEXT}</div>}
      <DescriptionField
        value={props.description}
        onChange={props.onDescriptionChange}
        placeholder={props.descriptionPlaceholder}
        plain={props.plainDescription}
      />
      <div className="modal-steps-section">
        <div className="modal-steps-header">步骤</div>
        {props.steps}
        <button className="modal-step-add-btn" onClick={props.onAddStep}>
          + 添加步骤
        </button>
      </div>
      <DialogActions
        confirmLabel={props.confirmLabel}
        confirmDisabled={disabled}
        onConfirm={confirm}
        onCancel={props.onCancel}
      />
    </DialogFrame>
  );
}
