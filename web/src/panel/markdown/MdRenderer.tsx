import { Fragment, memo, useMemo, useState, type MouseEvent, type ReactElement } from 'react';
import Markdown from 'react-markdown';
import rehypeHighlight from 'rehype-highlight';
import remarkGfm from 'remark-gfm';
import { useMoreWhenNear } from '../useMoreWhenNear';
import { markdownRuns } from './blocks';
import { truncateByLines } from './truncate';
import './markdown.css';

export interface MdRendererProps {
  content: string;
  className?: string;
  // Maximum length in UTF-16 units, cut by whole lines; none or 0 keeps the whole text.
  truncate?: number;
}

// One highlighter for every rendering: made per rendering, it registered all its languages anew each
// time, most of what a card's preview cost.
const highlight = rehypeHighlight();
const remarkPlugins = [remarkGfm];
const rehypePlugins = [() => highlight];

// The rendered trees by their text, the most recently used last: a card or a run of a long text shown
// again is not parsed again. Bounded by the length of the texts kept.
const rendered = new Map<string, ReactElement>();
const RENDERED_KEPT_CHARS = 4_000_000;
let renderedChars = 0;

export function renderedMarkdown(text: string): ReactElement {
  let tree = rendered.get(text);
  if (tree === undefined) {
    tree = Markdown({ children: text, remarkPlugins, rehypePlugins }) as ReactElement;
    renderedChars += text.length;
    for (const [oldest] of rendered) {
      if (renderedChars <= RENDERED_KEPT_CHARS) break;
      rendered.delete(oldest);
      renderedChars -= oldest.length;
    }
  } else {
    rendered.delete(text);
  }
  rendered.set(text, tree);
  return tree;
}

// Longer texts are rendered a run of blocks at a time (blocks.ts), and put in a part at a time.
export const LONG_TEXT = 20_000;
const RUNS_BATCH_CHARS = 16_000;

// Addresses the host hands to the default application when a link to them is followed.
const OUTSIDE = /^(https?:|mailto:)/i;

const classes = (base: string, extra: string) => (extra ? `${base} ${extra}` : base);

function decodedFragment(fragment: string): string {
  try {
    return decodeURIComponent(fragment);
  } catch {
    return fragment;
  }
}

// A followed link must never take the panel away from its page, whose reminders would stop with it:
// relative links, anchors and emptied unsafe addresses all point into the app itself. Only outside
// addresses go on, to the host; an anchor scrolls within this text instead.
function keepPageInPlace(event: MouseEvent<HTMLElement>) {
  if (!(event.target instanceof Element)) return;
  const link = event.target.closest('a');
  if (!link || !event.currentTarget.contains(link)) return;
  const address = link.getAttribute('href') ?? '';
  if (address !== '' && OUTSIDE.test(address)) return;
  event.preventDefault();
  if (address.startsWith('#')) {
    const id = decodedFragment(address.slice(1));
    const target = [...event.currentTarget.querySelectorAll('[id]')].find((element) => element.id === id);
    target?.scrollIntoView({ block: 'nearest' });
  }
}

const Run = memo(function Run({ text }: { text: string }) {
  return renderedMarkdown(text);
});

// Each run keyed by its text, so that a change elsewhere leaves it in place untouched.
function keyedRuns(text: string): { key: string; text: string }[] {
  const seen = new Map<string, number>();
  return markdownRuns(text).map((run) => {
    const count = seen.get(run) ?? 0;
    seen.set(run, count + 1);
    return { key: `${count}:${run}`, text: run };
  });
}

function LongMarkdown({ text }: { text: string }) {
  const runs = useMemo(() => keyedRuns(text), [text]);
  const [budget, setBudget] = useState(RUNS_BATCH_CHARS);
  let shown = 0;
  for (let chars = 0; shown < runs.length && chars < budget; ++shown) chars += runs[shown]!.text.length;
  const hasMore = shown < runs.length;
  const marker = useMoreWhenNear(hasMore, budget, () => setBudget((chars) => chars + RUNS_BATCH_CHARS));
  return (
    <>
      {runs.slice(0, shown).map((run, index) => (
        // Whole, the rendering has a line break between its blocks too.
        <Fragment key={run.key}>
          {index > 0 && '\n'}
          <Run text={run.text} />
        </Fragment>
      ))}
      {hasMore && <div ref={marker} />}
    </>
  );
}

// The same properties render the same tree: a redraw of the caller (a key typed in a dialog over
// the cards) parses nothing again.
export const MdRenderer = memo(function MdRenderer({ content, className = '', truncate }: MdRendererProps) {
  const text = truncateByLines(content, truncate);
  if (text.trim() === '') return <span className={classes('md-empty', className)}>无内容</span>;
  return (
    <div className={classes('md-renderer', className)} onClick={keepPageInPlace}>
      {text.length > LONG_TEXT ? <LongMarkdown text={text} /> : renderedMarkdown(text)}
    </div>
  );
});
