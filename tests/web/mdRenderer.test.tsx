import { cleanup, fireEvent, render } from '@testing-library/react';
import { Fragment } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { markdownRuns } from '../../web/src/panel/markdown/blocks';
import { LONG_TEXT, MdRenderer, renderedMarkdown } from '../../web/src/panel/markdown/MdRenderer';
import { truncateByLines } from '../../web/src/panel/markdown/truncate';

afterEach(() => cleanup());

describe('truncateByLines', () => {
  const smile = '😀'; // two UTF-16 units
  it.each([
    ['lines that fit, then a line "..."', 'abc\ndefghij\nxyz', 10, 'abc\n...'],
    ['a first line too long keeps limit - 3 units', 'a'.repeat(30), 10, 'aaaaaaa...'],
    ['a text of exactly the limit stays whole', 'abcde\nfghi', 10, 'abcde\nfghi'],
    ['many short lines', 'a\nb\nc\nd\ne\nf', 6, 'a\nb\nc\n...'],
    ['no limit', 'a'.repeat(30), undefined, 'a'.repeat(30)],
    ['a limit of 0', 'a'.repeat(30), 0, 'a'.repeat(30)],
    ['lengths in UTF-16 units', `${smile.repeat(3)}\nx`, 7, `${smile.repeat(3)}\n...`],
    ['a cut never splits a pair', smile.repeat(6), 10, `${smile.repeat(3)}...`],
    ['a cut right after a pair keeps it', `a${smile.repeat(6)}`, 10, `a${smile.repeat(3)}...`],
  ])('%s', (_name, content, limit, expected) => {
    expect(truncateByLines(content, limit)).toBe(expected);
  });
});

describe('MdRenderer', () => {
  const renderMarkdown = (content: string, props: { className?: string; truncate?: number } = {}) =>
    render(<MdRenderer content={content} {...props} />).container;

  it.each([[''], ['   '], [' \n\n \t\n']])('blank content %j shows the empty mark', (content) => {
    const root = renderMarkdown(content, { className: 'extra' });
    expect(root.innerHTML).toBe('<span class="md-empty extra">无内容</span>');
  });

  it('renders GitHub Markdown inside md-renderer with the extra class', () => {
    const root = renderMarkdown(
      '# Title\n\n~one~ and ~~two~~\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n- [x] done\n- [ ] open\n\nsee www.example.com',
      { className: 'card' },
    );
    const top = root.firstElementChild!;
    expect(top.className).toBe('md-renderer card');
    expect(top.querySelector('h1')?.textContent).toBe('Title');
    expect([...top.querySelectorAll('del')].map((d) => d.textContent)).toEqual(['one', 'two']);
    expect([...top.querySelectorAll('td')].map((d) => d.textContent)).toEqual(['1', '2']);
    const boxes = [...top.querySelectorAll<HTMLInputElement>('input[type=checkbox]')];
    expect(boxes.map((b) => [b.checked, b.disabled])).toEqual([
      [true, true],
      [false, true],
    ]);
    expect(top.querySelector('a')?.getAttribute('href')).toBe('http://www.example.com');
  });

  it('shows HTML written in the text as text', () => {
    const root = renderMarkdown('<script>alert(1)</script>\n\nhi <b onclick="x()">bold</b>');
    expect(root.querySelector('script, b')).toBeNull();
    expect(root.textContent).toContain('<script>alert(1)</script>');
    expect(root.textContent).toContain('<b onclick="x()">bold</b>');
  });

  it.each([
    ['javascript:alert(1)', ''],
    ['JavaScript:alert(1)', ''],
    ['data:text/html,hi', ''],
    ['vbscript:x', ''],
    ['HTTPS://example.com/a', 'HTTPS://example.com/a'],
    ['mailto:a@example.com', 'mailto:a@example.com'],
    ['xmpp:a@example.com', 'xmpp:a@example.com'],
    ['ircs://irc.example.com', 'ircs://irc.example.com'],
    ['notes/other.md', 'notes/other.md'],
    ['#part', '#part'],
  ])('a link to %s keeps the address %j and its text', (address, kept) => {
    const root = renderMarkdown(`[text](${address}) ![pic](${address})`);
    const link = root.querySelector('a')!;
    expect([link.getAttribute('href'), link.textContent]).toEqual([kept, 'text']);
    expect(root.querySelector('img')?.getAttribute('src')).toBe(kept);
  });

  it('highlights a fenced block with a known language only', () => {
    const root = renderMarkdown(
      '```js\nconst x = 1;\n```\n\n```\nconst y = 2;\n```\n\n```nosuchlanguage\nz\n```\n\n```no-highlight\nconst w = 3;\n```\n\nand `const v`',
    );
    const codes = [...root.querySelectorAll('code')];
    expect(codes[0]?.classList.contains('hljs')).toBe(true);
    expect(codes.map((code) => code.querySelectorAll('[class^="hljs-"]').length > 0)).toEqual([
      true,
      false,
      false,
      false,
      false,
    ]);
    expect(codes[0]?.querySelector('.hljs-keyword')?.textContent).toBe('const');
    expect(codes[2]?.textContent).toBe('z\n');
  });

  it('shortens before it parses', () => {
    const root = renderMarkdown('first\n\n**second**\n\nthird line that is long', { truncate: 20 });
    expect(root.querySelector('strong')?.textContent).toBe('second');
    expect(root.textContent).not.toContain('third');
    expect(root.textContent).toContain('...');
  });

  describe('a click on a link', () => {
    // What the page's document sees of the click, as the host's link handler does; it then stops the
    // navigation itself, which the test document cannot make.
    let followed: boolean[];
    const watch = (event: MouseEvent) => {
      followed.push(!event.defaultPrevented);
      event.preventDefault();
    };
    beforeEach(() => {
      followed = [];
      document.addEventListener('click', watch);
    });
    afterEach(() => document.removeEventListener('click', watch));

    it.each([
      ['an outside web page goes on to the host', '[a](https://example.com)', true],
      ['a mail address goes on to the host', '[a](mailto:a@example.com)', true],
      ['an emptied unsafe address stays', '[a](javascript:alert(1))', false],
      ['a relative address stays', '[a](other.html)', false],
      ['a rooted address stays', '[a](/panel.html)', false],
      ['an anchor stays', '[a](#nowhere)', false],
      ['an address the host does not open stays', '[a](xmpp:a@example.com)', false],
      ['an autolinked address goes on to the host', 'www.example.com', true],
    ])('%s', (_name, content, goesOn) => {
      const root = renderMarkdown(content);
      fireEvent.click(root.querySelector('a')!);
      expect(followed).toEqual([goesOn]);
    });

    it('to a footnote scrolls to it inside this text', () => {
      const scrolled: string[] = [];
      Element.prototype.scrollIntoView = vi.fn(function (this: Element) {
        scrolled.push(this.id);
      });
      const root = renderMarkdown('see[^1]\n\n[^1]: the note');
      const reference = root.querySelector('sup a')!;
      fireEvent.click(reference);
      expect(followed).toEqual([false]);
      expect(scrolled).toEqual([reference.getAttribute('href')!.slice(1)]);
    });
  });
});

describe('a long text, rendered a run of blocks at a time', () => {
  const whole = (text: string) => renderToStaticMarkup(renderedMarkdown(text));
  const byRuns = (text: string) =>
    renderToStaticMarkup(
      <>
        {markdownRuns(text).map((run, index) => (
          <Fragment key={index}>
            {index > 0 && '\n'}
            {renderedMarkdown(run)}
          </Fragment>
        ))}
      </>,
    );

  // Each text with how many runs it is cut into: a cut only where the rendering stays the same.
  it.each([
    ['paragraphs and headings', '# A\n\npara one\nstill one\n\n## B\n\npara two', 4],
    ['a loose list stays one list', '- a\n\n- b\n\n  more of b\n\n1. c\n\n2. d\n\nafter', 2],
    ['a fenced block with blank lines', 'x\n\n```js\nconst a = 1;\n\nconst b = 2;\n```\n\ny', 3],
    ['a fence closed only by its own kind and length', 'x\n\n````\n```\n\nz\n````\n\n~~~\n\n```\n~~~\n\ny', 4],
    ['a fence left open runs to the end', 'x\n\n```\n\nnot a paragraph\n\n# nor a heading', 2],
    ['backquotes in the info text make no fence', 'x\n\n``` a`b\n\ny', 3],
    ['an indented code block with blank lines', 'x\n\n    code\n\n    more\n\ny', 2],
    ['a fence inside a list item and a quote', '- a\n  ```\n\n  b\n  ```\n\n> ```\n> c\n\n> d\n\ne', 4],
    ['quotes, each ended by its blank line', '> a\n\n> b\n>\n> c\n\nd', 3],
    ['a table', '| a | b |\n|---|---|\n| 1 | 2 |\n\ntext', 2],
    ['a comment over blank lines', 'x\n\n<!-- a\n\nb -->\n\ny', 3],
    ['a comment of one line', 'x\n\n<!-- a -->\n\ny', 3],
    ['a pre element over blank lines', 'x\n\n<pre>\n\n*a*\n\n</pre>\n\ny', 3],
    ['a link definition keeps the text whole', 'see [x]\n\nmore\n\n[x]: https://example.com', 1],
    ['a footnote keeps the text whole', 'see[^1]\n\nmore\n\n[^1]: note', 1],
    ['a thematic break and a setext heading', 'a\n\n***\n\nTitle\n=====\n\nb', 4],
  ])('%s', (_name, text, runs) => {
    expect(markdownRuns(text)).toHaveLength(runs);
    expect(markdownRuns(text).join('\n')).toBe(text);
    expect(byRuns(text)).toBe(whole(text));
  });

  it('renders a text longer than the limit as the whole rendering would', () => {
    const section = (i: number) =>
      `## 第 ${i} 节\n\n说明 **${i}** 和 \`代码\`\n\n- 一\n- 二\n\n\`\`\`js\nconst n = ${i};\n\n\`\`\`\n\n| a | b |\n|---|---|\n| ${i} | x |\n`;
    const text = Array.from({ length: Math.ceil(LONG_TEXT / section(0).length) + 40 }, (_, i) => section(i)).join('\n');
    expect(text.length).toBeGreaterThan(LONG_TEXT);
    // Without an observer of the scrolling, every run goes in.
    const root = render(<MdRenderer content={text} />).container;
    expect(root.firstElementChild!.innerHTML).toBe(whole(text));
  });
});
