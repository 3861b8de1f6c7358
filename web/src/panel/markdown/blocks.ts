// A long Markdown text cut into runs of whole blocks that render alike apart and together, so that a
// change parses only its own run again and a long preview can be put in a run at a time.

// A run ends at a blank line only where the next line starts afresh: it stands at the left edge, which
// ends every list item and quote that was open, and it is no list item itself (a list cut in two would
// lose its spacing). What may hold blank lines at the left edge, a fenced code block or an HTML block
// of the kinds that end at a marker, is never cut. Link and footnote definitions reach across the
// whole text, so a text that has one is kept whole.
const DEFINITION = /^[ \t>*+\-\d.)]*\[[^\]\n]+\]:/m;
const LIST_ITEM = /^([-*+]|\d{1,9}[.)])([ \t]|$)/;
const OPENING_FENCE = /^ {0,3}(`{3,}|~{3,})(.*)$/;
const CLOSING_FENCE = /^ {0,3}(`{3,}|~{3,})[ \t]*$/;
// The HTML blocks that go on over blank lines, each with the text that ends it.
const LONG_HTML: readonly (readonly [RegExp, RegExp])[] = [
  [/^ {0,3}<(script|pre|style|textarea)([ \t>]|$)/i, /<\/(script|pre|style|textarea)>/i],
  [/^ {0,3}<!--/, /-->/],
  [/^ {0,3}<\?/, /\?>/],
  [/^ {0,3}<![A-Za-z]/, />/],
  [/^ {0,3}<!\[CDATA\[/, /\]\]>/],
];

const isBlank = (line: string) => line.trim() === '';

export function markdownRuns(text: string): string[] {
  if (DEFINITION.test(text)) return [text];
  const lines = text.split('\n');
  const runs: string[] = [];
  let start = 0;
  let fence: string | null = null;
  let htmlEnd: RegExp | null = null;
  let afterBlank = false;
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i] ?? '';
    const blank = isBlank(line);
    if (fence !== null) {
      const closing = CLOSING_FENCE.exec(line);
      if (closing && closing[1]![0] === fence[0] && closing[1]!.length >= fence.length) fence = null;
    } else if (htmlEnd !== null) {
      if (htmlEnd.test(line)) htmlEnd = null;
    } else {
      if (afterBlank && !blank && !/^[ \t]/.test(line) && !LIST_ITEM.test(line)) {
        runs.push(lines.slice(start, i).join('\n'));
        start = i;
      }
      const opening = OPENING_FENCE.exec(line);
      // A backquote in the info text makes the line inline code, not a fence.
      if (opening && !(opening[1]![0] === '`' && opening[2]!.includes('`'))) {
        fence = opening[1]!;
      } else {
        const long = LONG_HTML.find(([begins]) => begins.test(line));
        // The marker may end the block on its first line already.
        if (long && !long[1].test(line.replace(long[0], ''))) htmlEnd = long[1];
      }
    }
    afterBlank = blank;
  }
  runs.push(lines.slice(start).join('\n'));
  return runs;
}
