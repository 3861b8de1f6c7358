import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { continueList } from '../../web/src/panel/markdown/formatActions';
import { MdEditor, type MdEditorProps } from '../../web/src/panel/markdown/MdEditor';

afterEach(() => cleanup());

// The editor keeps no text of its own: a caller that holds the value, as the dialogs do.
function Caller({ initial, ...props }: { initial: string } & Partial<MdEditorProps>) {
  const [value, setValue] = useState(initial);
  return <MdEditor value={value} onChange={setValue} {...props} />;
}

const textArea = () => document.querySelector<HTMLTextAreaElement>('.md-editor-textarea')!;
const nextFrame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));

// The text, the caret and whether the selection is collapsed there.
const state = () => {
  const area = textArea();
  return { value: area.value, caret: area.selectionStart, collapsed: area.selectionEnd === area.selectionStart };
};

function startWith(value: string, start: number, end = start, props: Partial<MdEditorProps> = {}) {
  render(<Caller initial={value} {...props} />);
  textArea().setSelectionRange(start, end);
}

describe('MdEditor format actions', () => {
  it('offers the thirteen actions in bar order', () => {
    render(<Caller initial="" />);
    const buttons = [...document.querySelectorAll('.md-editor-format-bar .format-btn')];
    expect(buttons.map((b) => [b.textContent, b.getAttribute('title')])).toEqual([
      ['B', '粗体'],
      ['I', '斜体'],
      ['S', '删除线'],
      ['|', '分割线'],
      ['H', '标题'],
      ['❝', '引用'],
      ['<>', '代码'],
      ['```', '代码块'],
      ['•', '列表'],
      ['1.', '数字列表'],
      ['☑', '待办'],
      ['🔗', '链接'],
      ['📷', '图片'],
    ]);
  });

  // On "hello": without a selection at its end, and with "ell" selected.
  it.each([
    ['粗体', 'hello****', 7, 'h**ell**o', 8],
    ['斜体', 'hello**', 5, 'h*ell*o', 6],
    ['删除线', 'hello~~~~', 7, 'h~~ell~~o', 8],
    ['分割线', 'hello\n---\n', 10, 'h\n---\no', 6],
    ['标题', 'hello## ', 6, 'h## ello', 7],
    ['引用', 'hello> ', 5, 'h> ello', 6],
    ['代码', 'hello``', 5, 'h`ell`o', 6],
    ['代码块', 'hello```\n\n```', 11, 'h```\nell\n```o', 12],
    ['列表', 'hello- ', 5, 'h- ello', 6],
    ['数字列表', 'hello1. ', 6, 'h1. ello', 7],
    ['待办', 'hello- [ ] ', 9, 'h- [x] ello', 10],
    ['链接', 'hello[](url)', 10, 'h[ell](url)o', 11],
    ['图片', 'hello![](url)', 11, 'h![ell](url)o', 12],
  ])('%s', async (title, bare, bareCaret, wrapped, wrappedCaret) => {
    startWith('hello', 5);
    fireEvent.click(screen.getByTitle(title));
    await nextFrame();
    expect(state()).toEqual({ value: bare, caret: bareCaret, collapsed: true });
    expect(document.activeElement).toBe(textArea());
    cleanup();

    startWith('hello', 1, 4);
    fireEvent.click(screen.getByTitle(title));
    await nextFrame();
    expect(state()).toEqual({ value: wrapped, caret: wrappedCaret, collapsed: true });
  });

  it('puts a prefix once before a selection of several lines', async () => {
    startWith('one\ntwo', 0, 7);
    fireEvent.click(screen.getByTitle('引用'));
    await nextFrame();
    expect(state().value).toBe('> one\ntwo');
  });
});

describe('MdEditor keys', () => {
  // fireEvent answers false when the editor took the key (prevented its default).
  it.each([
    ['Ctrl+B', { key: 'b', ctrlKey: true }, 5, 5, 'hello****', 7, false],
    ['Cmd+B', { key: 'b', metaKey: true }, 1, 4, 'h**ell**o', 8, false],
    ['Ctrl+I', { key: 'i', ctrlKey: true }, 5, 5, 'hello**', 5, false],
    ['Ctrl+K makes an open item, not a link', { key: 'k', ctrlKey: true }, 5, 5, 'hello- [ ] ', 9, false],
    ['Ctrl+K with a selection ticks it', { key: 'k', ctrlKey: true }, 1, 4, 'h- [x] ello', 10, false],
    ['Ctrl+Shift+B is not bold', { key: 'B', ctrlKey: true, shiftKey: true }, 5, 5, 'hello', 5, true],
    ['b alone is no shortcut', { key: 'b' }, 5, 5, 'hello', 5, true],
    ['Tab inserts two blanks', { key: 'Tab' }, 5, 5, 'hello  ', 7, false],
    ['Tab replaces the selection', { key: 'Tab' }, 1, 4, 'h  o', 3, false],
    ['Shift+Tab does the same', { key: 'Tab', shiftKey: true }, 1, 4, 'h  o', 3, false],
    ['Ctrl+Tab is no indent', { key: 'Tab', ctrlKey: true }, 5, 5, 'hello', 5, true],
    ['Alt+Tab is no indent', { key: 'Tab', altKey: true }, 5, 5, 'hello', 5, true],
    ['Cmd+Tab is no indent', { key: 'Tab', metaKey: true }, 5, 5, 'hello', 5, true],
    ['Enter outside a list is the text area own', { key: 'Enter' }, 5, 5, 'hello', 5, true],
  ])('%s', async (_name, keys, start, end, value, caret, followed) => {
    startWith('hello', start, end);
    expect(fireEvent.keyDown(textArea(), keys)).toBe(followed);
    await nextFrame();
    if (!followed) expect(state()).toEqual({ value, caret, collapsed: true });
    else expect(textArea().value).toBe(value);
  });

  it('places the caret as soon as the caller has redrawn, so a key typed before the next frame lands there', () => {
    startWith('hello', 5);
    fireEvent.keyDown(textArea(), { key: 'b', ctrlKey: true });
    expect(state()).toEqual({ value: 'hello****', caret: 7, collapsed: true });
    expect(document.activeElement).toBe(textArea());
  });

  it('Enter continues a list, and Enter on the empty item ends it', async () => {
    startWith('  - word', 8);
    expect(fireEvent.keyDown(textArea(), { key: 'Enter' })).toBe(false);
    await nextFrame();
    expect(state()).toEqual({ value: '  - word\n  - ', caret: 13, collapsed: true });
    expect(fireEvent.keyDown(textArea(), { key: 'Enter', shiftKey: true })).toBe(false);
    await nextFrame();
    expect(state()).toEqual({ value: '  - word\n  ', caret: 11, collapsed: true });
  });

  it('leaves Enter to an input method that is composing a word', () => {
    startWith('- ni', 4);
    expect(fireEvent.keyDown(textArea(), { key: 'Enter', isComposing: true })).toBe(true);
    expect(fireEvent.keyDown(textArea(), { key: 'Enter', keyCode: 229 })).toBe(true);
    expect(textArea().value).toBe('- ni');
  });

  it('keeps its keys without the format bar and the mode switch', async () => {
    startWith('1. a', 4, 4, { showFormatBar: false, showModeSwitch: false });
    expect(document.querySelector('.md-editor-format-bar, .md-editor-toolbar')).toBeNull();
    fireEvent.keyDown(textArea(), { key: 'Enter' });
    await nextFrame();
    fireEvent.keyDown(textArea(), { key: 'b', ctrlKey: true });
    await nextFrame();
    expect(state()).toEqual({ value: '1. a\n2. ****', caret: 10, collapsed: true });
  });
});

describe('continueList', () => {
  it.each([
    ['a bullet item', '  - word', 8, { value: '  - word\n  - ', caret: 13 }],
    ['an empty bullet ends the list', '  - ', 4, { value: '  ', caret: 2 }],
    ['an empty star bullet ends the list', 'a\n* ', 4, { value: 'a\n', caret: 2 }],
    ['a plus bullet', '+ x', 3, { value: '+ x\n+ ', caret: 6 }],
    ['9 is followed by 10', '9. nine', 7, { value: '9. nine\n10. ', caret: 12 }],
    ['an empty numbered item goes on counting', '1. ', 3, { value: '1. \n2. ', caret: 7 }],
    [
      'a long number stays exact',
      '12345678901234567890. x',
      23,
      { value: '12345678901234567890. x\n12345678901234567891. ', caret: 46 },
    ],
    ['a task item goes on as a plain bullet', '- [ ] task', 10, { value: '- [ ] task\n- ', caret: 13 }],
    ['a tab indentation is kept', '\t- x', 4, { value: '\t- x\n\t- ', caret: 8 }],
    ['the text after the caret moves to the new item', '- abcd', 4, { value: '- ab\n- cd', caret: 7 }],
    ['only the line of the caret counts', 'intro\n- item', 12, { value: 'intro\n- item\n- ', caret: 15 }],
    ['a marker without a blank is no list', '-word', 5, null],
    ['a number without a dot is no list', '3) x', 4, null],
    ['plain text', 'text', 4, null],
    ['a caret before the marker blank', '- x', 1, null],
  ])('%s', (_name, value, caret, expected) => {
    expect(continueList(value, caret)).toEqual(expected);
  });
});

describe('MdEditor modes', () => {
  const modeButtons = () => [...document.querySelectorAll('.md-mode-btn')];
  const hint = () => document.querySelector('.md-editor-hints .hint')?.textContent;

  it('switches between edit, split and preview with their hints, keeping the value', async () => {
    render(<Caller initial="**bold**" />);
    expect(modeButtons().map((b) => [b.textContent, b.classList.contains('active')])).toEqual([
      ['编辑', true],
      ['分屏', false],
      ['预览', false],
    ]);
    expect(hint()).toBe('支持 Markdown | Ctrl+B 粗体 | Ctrl+I 斜体');

    fireEvent.click(screen.getByText('分屏'));
    expect(hint()).toBe('实时预览');
    expect(document.querySelector('.md-editor-format-bar')).toBeNull();
    expect(textArea().value).toBe('**bold**');
    expect(document.querySelector('.md-editor-split-preview strong')?.textContent).toBe('bold');
    fireEvent.change(textArea(), { target: { value: '*it*' } });
    await nextFrame();
    expect(document.querySelector('.md-editor-split-preview em')?.textContent).toBe('it');

    fireEvent.click(screen.getByText('预览'));
    expect(hint()).toBe('只读预览');
    expect(document.querySelector('textarea')).toBeNull();
    expect(document.querySelector('.md-editor-preview.full em')?.textContent).toBe('it');
    expect(document.querySelector('.md-mode-btn.active')?.textContent).toBe('预览');

    fireEvent.click(screen.getByText('编辑'));
    expect(textArea().value).toBe('*it*');
  });

  it('shows the placeholder, never the empty mark, for a blank value', () => {
    render(<Caller initial={' \n'} placeholder="写点什么" />);
    expect(textArea().placeholder).toBe('写点什么');
    fireEvent.click(screen.getByText('分屏'));
    expect(document.querySelector('.md-editor-split-preview')?.innerHTML).toBe(
      '<div class="preview-placeholder">写点什么</div>',
    );
    fireEvent.click(screen.getByText('预览'));
    expect(document.querySelector('.md-editor-preview')?.textContent).toBe('写点什么');
    expect(document.querySelector('.md-empty')).toBeNull();
  });

  it('gives the content area and the edit text area the minimum height, with the defaults', () => {
    render(<Caller initial="" />);
    expect((document.querySelector('.md-editor-content') as HTMLElement).style.minHeight).toBe('200px');
    expect(textArea().style.minHeight).toBe('200px');
    expect(textArea().placeholder).toBe('写下你的想法...');
    cleanup();
    render(<Caller initial="" minHeight="250px" />);
    expect(textArea().style.minHeight).toBe('250px');
    fireEvent.click(screen.getByText('分屏'));
    expect(textArea().style.minHeight).toBe('');
  });

  it('tells every edit of the text area to its caller, whole', () => {
    const changes: string[] = [];
    render(<MdEditor value="ab" onChange={(v) => changes.push(v)} />);
    fireEvent.change(textArea(), { target: { value: 'abc' } });
    expect(changes).toEqual(['abc']);
    // Uncontrolled by the editor: the caller did not take the change, so the text stays.
    expect(textArea().value).toBe('ab');
  });
});
