import { DialogActions, type DialogShellProps } from './DialogActions';
import { DescriptionField } from './DescriptionField';
import { DialogFrame } from './DialogFrame';
import { TimeFields } from './TimeFields';

export interface StepDialogProps extends DialogShellProps {
  heading: string;
  content: string;
  onContentChange: (value: string) => void;
  start: string;
  end: string;
  onStartChange: (value: string) => void;
  onEndChange: (value: string) => void;
}

// The add-step and edit-step dialogs, above the task dialog that opened them.
export function StepDialog(props: StepDialogProps) {
  const confirm = () => {
    if (!props.confirmDisabled) props.onConfirm();
  };
  return (
    <DialogFrame stepModal onBackdrop={props.onBackdrop} onBoxClick={props.onBoxClick}>
      <h3>{props.heading}</h3>
      <input
        autoFocus
        type="text"
        placeholder="输入步骤内容..."
        value={props.content}
        onChange={(event) => props.onContentChange(event.target.value)}
        onKeyDown={(event) => {
          // The Enter that ends an input method's composition is not a confirmation.
          if (event.key === 'Enter' && !event.nativeEvent.isComposing) confirm();
        }}
      />
      <TimeFields
        rowClass="modal-time-row"
        start={props.start}
        end={props.end}
        onStartChange={props.onStartChange}
        onEndChange={props.onEndChange}
      />
      <DescriptionField
        value={props.description}
        onChange={props.onDescriptionChange}
        placeholder={props.descriptionPlaceholder}
        plain={props.plainDescription}
      />
      <DialogActions
        confirmLabel={props.confirmLabel}
        confirmDisabled={props.confirmDisabled}
        onConfirm={confirm}
        onCancel={props.onCancel}
      />
    </DialogFrame>
  );
}
