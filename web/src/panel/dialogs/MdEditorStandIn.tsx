// Stands in for the Markdown editor, with its properties, until the editor itself is in the pages.
export interface MdEditorProps {
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  minHeight?: string;
  showFormatBar?: boolean;
  showModeSwitch?: boolean;
}

export function MdEditor({ value, onChange, placeholder, minHeight = '200px' }: MdEditorProps) {
  return (
    <div className="md-editor">
      <textarea
        className="md-editor-textarea"
        style={{ minHeight }}
        placeholder={placeholder}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
