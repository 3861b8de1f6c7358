// The feedback mail and the product site, addresses fixed when the pages are built, opened by the shell.
import { invoke } from '../../shared/bridge';

export const FEEDBACK_MAIL: string = __PINDLE_FEEDBACK_MAIL__;
export const PRODUCT_SITE: string = __PINDLE_PRODUCT_SITE__;

export type FeedbackType = 'help' | 'suggest';

export const FEEDBACK_TYPES: readonly { type: FeedbackType; label: string; placeholder: string; subject: string }[] = [
  { type: 'help', label: '请求帮助', placeholder: '请描述您遇到的问题...', subject: '岚札 - 帮助请求' },
  { type: 'suggest', label: '功能建议', placeholder: '请描述您的功能建议...', subject: '岚札 - 功能建议' },
];

// Subject and body in percent form, the text as typed (not trimmed).
export function feedbackMailLink(type: FeedbackType, text: string, address: string = FEEDBACK_MAIL): string {
  const subject = FEEDBACK_TYPES.find((entry) => entry.type === type)?.subject ?? '';
  return `mailto:${address}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(text)}`;
}

// Without a program named, the host opens the link with the system's handler for its scheme.
export function openExternal(path: string, program?: string): Promise<null> {
  return invoke('plugin:shell|open', { path, with: program });
}
