import { memo, type MouseEvent } from 'react';
import Markdown from 'react-markdown';
import rehypeHighlight from 'rehype-highlight';
import remarkGfm from 'remark-gfm';
import { truncateByLines } from './truncate';
import './markdown.css';

export interface MdRendererProps {
  content: string;
  className?: string;
  // Maximum length in UTF-16 units, cut by whole lines; none or 0 keeps the whole text.
  truncate?: number;
}

const remarkPlugins = [remarkGfm];
const rehypePlugins = [rehypeHighlight];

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

// The same properties render the same tree: a redraw of the caller (a key typed in a dialog over
// the cards) parses nothing again.
export const MdRenderer = memo(function MdRenderer({ content, className = '', truncate }: MdRendererProps) {
  const text = truncateByLines(content, truncate);
  if (text.trim() === '') return <span className={classes('md-empty', className)}>无内容</span>;
  return (
    <div className={classes('md-renderer', className)} onClick={keepPageInPlace}>
      <Markdown remarkPlugins={remarkPlugins} rehypePlugins={rehypePlugins}>
        {text}
      </Markdown>
    </div>
  );
});
