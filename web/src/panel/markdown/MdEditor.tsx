import { useEffect, useLayoutEffect, useRef, useState, type ChangeEvent, type KeyboardEvent } from 'react';
import {
  BOLD,
  FORMAT_ACTIONS,
  ITALIC,
  TODO,
  applyFormat,
  continueList,
  insertIndent,
  type FormatAction,
  type TextEdit,
} from './formatActions';
import { LONG_TEXT, MdRenderer } from './MdRenderer';
import './markdown.css';

export type EditorMode = 'edit' | 'split' | 'preview';

export interface MdEditorProps {
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  minHeight?: string;
  showFormatBar?: boolean;
  showModeSwitch?: boolean;
}

const MODES: readonly { mode: EditorMode; label: string; hint: string }[] = [
  { mode: 'edit', label: '编辑', hint: '支持 Markdown | Ctrl+B 粗体 | Ctrl+I 斜体' },
  { mode: 'split', label: '分屏', hint: '实时预览' },
  { mode: 'preview', label: '预览', hint: '只读预览' },
];

const SHORTCUTS: Readonly<Record<string, FormatAction>> = { b: BOLD, i: ITALIC, k: TODO };

// How long the typing must pause before the split preview of a long text follows it.
export const LONG_PREVIEW_PAUSE_MS = 150;

// The text the split preview shows: it follows the value on the next frame, once however many keys
// came in that frame, and for a long text once the typing pauses, so that the keys never wait for it.
function useFollowingPreview(value: string, following: boolean): string {
  const [shown, setShown] = useState(value);
  const [wasFollowing, setWasFollowing] = useState(following);
  // Switched to the split mode: the preview starts from the text as it is.
  if (following !== wasFollowing) {
    setWasFollowing(following);
    if (following) setShown(value);
  }
  useEffect(() => {
    if (!following || shown === value) return;
    let frame = 0;
    const timer = setTimeout(
      () => {
        frame = requestAnimationFrame(() => setShown(value));
      },
      value.length > LONG_TEXT ? LONG_PREVIEW_PAUSE_MS : 0,
    );
    return () => {
      clearTimeout(timer);
      cancelAnimationFrame(frame);
    };
  }, [value, following, shown]);
  return following ? shown : value;
}

export function MdEditor({
  value,
  onChange,
  placeholder = '写下你的想法...',
  minHeight = '200px',
  showFormatBar = true,
  showModeSwitch = true,
}: MdEditorProps) {
  const [chosenMode, setMode] = useState<EditorMode>('edit');
  const mode = showModeSwitch ? chosenMode : 'edit';
  const textArea = useRef<HTMLTextAreaElement>(null);

  // The caret goes in place once the caller has redrawn with the new value: at once when the redraw
  // comes with the change, before the next key can land at a stale caret, else on the next frame.
  const pendingCaret = useRef<TextEdit | null>(null);
  const placeCaret = (edit: TextEdit) => {
    pendingCaret.current = null;
    const area = textArea.current;
    if (!area) return;
    area.focus();
    area.setSelectionRange(edit.caret, edit.caret);
  };
  useLayoutEffect(() => {
    const pending = pendingCaret.current;
    if (pending && pending.value === value) placeCaret(pending);
  }, [value]);

  const commit = (edit: TextEdit) => {
    pendingCaret.current = edit;
    onChange(edit.value);
    requestAnimationFrame(() => {
      if (pendingCaret.current === edit) placeCaret(edit);
    });
  };

  const applyAction = (action: FormatAction) => {
    const area = textArea.current;
    if (!area) return;
    commit(applyFormat(action, value, area.selectionStart, area.selectionEnd));
  };

  const handleKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Enter also commits a word of an input method; that key belongs to the input method.
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    const area = event.currentTarget;
    const shortcut = event.ctrlKey || event.metaKey ? SHORTCUTS[event.key] : undefined;
    if (shortcut) {
      event.preventDefault();
      applyAction(shortcut);
    } else if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      commit(insertIndent(value, area.selectionStart, area.selectionEnd));
    } else if (event.key === 'Enter') {
      const edit = continueList(value, area.selectionStart);
      if (!edit) return;
      event.preventDefault();
      commit(edit);
    }
  };

  const handleChange = (event: ChangeEvent<HTMLTextAreaElement>) => onChange(event.target.value);

  const previewText = useFollowingPreview(value, mode === 'split');
  const preview =
    mode === 'edit' ? null : previewText.trim() === '' ? (
      <div className="preview-placeholder">{placeholder}</div>
    ) : (
      <MdRenderer content={previewText} />
    );

  const textAreaOf = (style?: { minHeight: string }) => (
    <textarea
      ref={textArea}
      className="md-editor-textarea"
      value={value}
      placeholder={placeholder}
      style={style}
      onChange={handleChange}
      onKeyDown={handleKeyDown}
    />
  );

  return (
    <div className="md-editor">
      {showModeSwitch && (
        <div className="md-editor-toolbar">
          <div className="md-editor-modes">
            {MODES.map((entry) => (
              <button
                key={entry.mode}
                type="button"
                className={entry.mode === mode ? 'md-mode-btn active' : 'md-mode-btn'}
                onClick={() => setMode(entry.mode)}
              >
                {entry.label}
              </button>
            ))}
          </div>
          <div className="md-editor-hints">
            <span className="hint">{MODES.find((entry) => entry.mode === mode)?.hint}</span>
          </div>
        </div>
      )}
      <div className="md-editor-content" style={{ minHeight }}>
        {mode === 'edit' && (
          <div className="md-editor-edit-area">
            {showFormatBar && (
              <div className="md-editor-format-bar">
                {FORMAT_ACTIONS.map((action) => (
                  <button
                    key={action.title}
                    type="button"
                    className="format-btn"
                    title={action.title}
                    onClick={() => applyAction(action)}
                  >
                    {action.icon}
                  </button>
                ))}
              </div>
            )}
            {textAreaOf({ minHeight })}
          </div>
        )}
        {mode === 'split' && (
          <div className="md-editor-split">
            <div className="md-editor-split-edit">{textAreaOf()}</div>
            <div className="md-editor-split-divider" />
            <div className="md-editor-split-preview">{preview}</div>
          </div>
        )}
        {mode === 'preview' && <div className="md-editor-preview full">{preview}</div>}
      </div>
    </div>
  );
}
