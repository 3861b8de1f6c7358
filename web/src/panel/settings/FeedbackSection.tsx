import { FEEDBACK_TYPES, feedbackMailLink, openExternal, type FeedbackType } from './external';

export interface FeedbackSectionProps {
  // Kept by the dialog, so that a visit to another section keeps what was typed.
  type: FeedbackType;
  text: string;
  onTypeChange: (type: FeedbackType) => void;
  onTextChange: (text: string) => void;
}

export function FeedbackSection({ type, text, onTypeChange, onTextChange }: FeedbackSectionProps) {
  const typeEntry = FEEDBACK_TYPES.find((entry) => entry.type === type);

  const sendFeedback = async () => {
    if (text.trim() === '') return;
    try {
      await openExternal(feedbackMailLink(type, text));
    } catch (error) {
      console.error('Failed to open the feedback mail:', error);
    }
  };

  return (
    <>
      <div className="settings-section">
        <h4 className="settings-section-title">反馈类型</h4>
        <div className="settings-btn-group">
          {FEEDBACK_TYPES.map((entry) => (
            <button
              key={entry.type}
              className={entry.type === type ? 'settings-option-btn active' : 'settings-option-btn'}
              onClick={() => onTypeChange(entry.type)}
            >
              {entry.label}
            </button>
          ))}
        </div>
      </div>
      <div className="settings-section">
        <h4 className="settings-section-title">反馈内容</h4>
        <textarea
          className="feedback-textarea"
          rows={8}
          placeholder={typeEntry?.placeholder}
          value={text}
          onChange={(event) => onTextChange(event.target.value)}
        />
        <button className="feedback-send-btn" disabled={text.trim() === ''} onClick={() => void sendFeedback()}>
          发送邮件
        </button>
      </div>
    </>
  );
}
