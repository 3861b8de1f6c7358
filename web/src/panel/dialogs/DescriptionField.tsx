import { useLayoutEffect, useRef } from 'react';
import { autoGrow } from '../../shared/status';
import { MdEditor } from '../markdown/MdEditor';

export interface DescriptionFieldProps {
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  // A plain text area that grows with its text, in place of the Markdown editor.
  plain?: boolean;
}

export function DescriptionField({ value, onChange, placeholder, plain }: DescriptionFieldProps) {
  if (plain) return <GrowingTextArea value={value} onChange={onChange} placeholder={placeholder} />;
  return (
    <div className="modal-markdown-wrap">
      <MdEditor
        value={value}
        onChange={onChange}
        placeholder={placeholder}
        minHeight="80px"
        showFormatBar={false}
        showModeSwitch={false}
      />
    </div>
  );
}

export function GrowingTextArea({ value, onChange, placeholder }: Omit<DescriptionFieldProps, 'plain'>) {
  const area = useRef<HTMLTextAreaElement>(null);
  // Once shown and after every change of the text.
  useLayoutEffect(() => autoGrow(area.current), [value]);
  return (
    <textarea
      ref={area}
      className="modal-textarea"
      rows={2}
      placeholder={placeholder}
      value={value}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}
