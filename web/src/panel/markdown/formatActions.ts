// The editor's formatting actions and key edits as pure text changes: the new text and where the caret goes.

export interface TextEdit {
  value: string;
  caret: number;
}

export interface FormatAction {
  icon: string;
  title: string;
  // A function of the selected text (possibly empty), or a fixed text that replaces the selection.
  syntax: ((selected: string) => string) | string;
}

const FENCE = '```';

export const FORMAT_ACTIONS: readonly FormatAction[] = [
  { icon: 'B', title: '粗体', syntax: (s) => `**${s}**` },
  { icon: 'I', title: '斜体', syntax: (s) => `*${s}*` },
  { icon: 'S', title: '删除线', syntax: (s) => `~~${s}~~` },
  { icon: '|', title: '分割线', syntax: '\n---\n' },
  { icon: 'H', title: '标题', syntax: (s) => `## ${s}` },
  { icon: '❝', title: '引用', syntax: (s) => `> ${s}` },
  { icon: '<>', title: '代码', syntax: (s) => `\`${s}\`` },
  { icon: FENCE, title: '代码块', syntax: (s) => (s ? `${FENCE}\n${s}\n${FENCE}` : `${FENCE}\n\n${FENCE}`) },
  { icon: '•', title: '列表', syntax: (s) => `- ${s}` },
  { icon: '1.', title: '数字列表', syntax: (s) => `1. ${s}` },
  { icon: '☑', title: '待办', syntax: (s) => (s ? `- [x] ${s}` : '- [ ] ') },
  { icon: '🔗', title: '链接', syntax: (s) => `[${s}](url)` },
  { icon: '📷', title: '图片', syntax: (s) => `![${s}](url)` },
];

function actionTitled(title: string): FormatAction {
  const action = FORMAT_ACTIONS.find((entry) => entry.title === title);
  if (!action) throw new Error(`no format action ${title}`);
  return action;
}

export const BOLD = actionTitled('粗体');
export const ITALIC = actionTitled('斜体');
export const TODO = actionTitled('待办');

// Without a selection a function syntax leaves the caret two units before the end of what it inserted.
export function applyFormat(action: FormatAction, value: string, start: number, end: number): TextEdit {
  const selected = value.slice(start, end);
  const inserted = typeof action.syntax === 'string' ? action.syntax : action.syntax(selected);
  const caret =
    typeof action.syntax === 'string' || selected !== '' ? start + inserted.length : start + inserted.length - 2;
  return { value: value.slice(0, start) + inserted + value.slice(end), caret };
}

export function insertIndent(value: string, start: number, end: number): TextEdit {
  return { value: `${value.slice(0, start)}  ${value.slice(end)}`, caret: start + 2 };
}

const LIST_ITEM = /^(\s*)([-*+]|\d+\.)\s/;
const BULLETS = ['-', '*', '+'];

// Enter inside a list item: an empty bullet ends the list, anything else continues it with the next
// marker. Null when the line before the caret is no list item, so Enter stays the text area's own.
export function continueList(value: string, caret: number): TextEdit | null {
  const lineStart = value.lastIndexOf('\n', caret - 1) + 1;
  const line = value.slice(lineStart, caret);
  const match = LIST_ITEM.exec(line);
  if (!match) return null;
  const indent = match[1] ?? '';
  const marker = match[2] ?? '';
  if (BULLETS.includes(line.trim())) {
    return { value: value.slice(0, lineStart) + indent + value.slice(caret), caret: lineStart + indent.length };
  }
  // Any count of digits: 9 gives 10, and a long number stays exact.
  const next = marker.endsWith('.') ? `${BigInt(marker.slice(0, -1)) + 1n}.` : marker;
  const inserted = `\n${indent}${next} `;
  return { value: value.slice(0, caret) + inserted + value.slice(caret), caret: caret + inserted.length };
}
