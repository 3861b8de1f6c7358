// What the ideas view shows: which ideas, in which order, their tags and dates.
import type { Idea, IdeaStatus } from '../../shared/types';

export const ideaStatusLabels: Readonly<Record<IdeaStatus, string>> = {
  Pending: '待处理',
  Implemented: '已实现',
  Archived: '已归档',
};

// The edit dialog's choices, in this order.
export const IDEA_STATUSES: readonly IdeaStatus[] = ['Pending', 'Implemented', 'Archived'];

export type IdeasViewMode = 'grid' | 'list';

export interface IdeaOrder {
  sortBy: string;
  sortOrder: string;
  completedLast: boolean;
}

export interface IdeaFilter {
  query: string;
  tag: string | null;
}

const STATUS_POSITION: Readonly<Record<string, number>> = { Pending: 0, Implemented: 1, Archived: 2 };
const contentCollator = new Intl.Collator('zh-CN');

// The native side writes up to nine fraction digits; engines are only bound to read three.
function parseInstant(text: string): number {
  return Date.parse(text.replace(/(\.\d{3})\d+/, '$1'));
}

const instant = (text: string) => {
  const time = parseInstant(text);
  return Number.isNaN(time) ? 0 : time;
};

// The key each idea is sorted by, read once per idea and sort: a comparison of texts or instants.
function sortKey(idea: Idea, sortBy: string): number | string {
  switch (sortBy) {
    case 'updated_at':
      return instant(idea.updated_at);
    case 'created_at':
      return instant(idea.created_at);
    case 'content':
      return idea.content;
    default:
      return 0;
  }
}

function keyDifference(a: number | string, b: number | string): number {
  return typeof a === 'string' && typeof b === 'string' ? contentCollator.compare(a, b) : Number(a) - Number(b);
}

// A stable sort, which keeps the stored order among equals. Sorting first and filtering after gives
// the same list as the other way round, so a view sorts once per list and filters per key.
export function sortIdeas(ideas: readonly Idea[], order: IdeaOrder): Idea[] {
  const direction = order.sortOrder === 'asc' ? 1 : -1;
  const keyed = ideas.map((idea) => ({ idea, key: sortKey(idea, order.sortBy) }));
  keyed.sort((a, b) => {
    if (order.completedLast) {
      const byStatus = (STATUS_POSITION[a.idea.status] ?? 0) - (STATUS_POSITION[b.idea.status] ?? 0);
      if (byStatus !== 0) return byStatus;
    }
    return direction * keyDifference(a.key, b.key);
  });
  return keyed.map((entry) => entry.idea);
}

// Each idea's content and tags lower-cased once: the search reads them at every key.
const lowered = new WeakMap<Idea, { content: string; tags: string[] }>();
function lowerCased(idea: Idea) {
  let texts = lowered.get(idea);
  if (texts === undefined) {
    texts = { content: idea.content.toLowerCase(), tags: idea.tags.map((tag) => tag.toLowerCase()) };
    lowered.set(idea, texts);
  }
  return texts;
}

// Case-insensitive search over contents and tags (never titles), then the tag filter.
export function filterIdeas(ideas: readonly Idea[], filter: IdeaFilter): Idea[] {
  const query = filter.query.toLowerCase();
  return ideas.filter((idea) => {
    if (filter.tag !== null && !idea.tags.includes(filter.tag)) return false;
    if (query === '') return true;
    const texts = lowerCased(idea);
    return texts.content.includes(query) || texts.tags.some((tag) => tag.includes(query));
  });
}

export function visibleIdeas(ideas: readonly Idea[], filter: IdeaFilter, order: IdeaOrder): Idea[] {
  return filterIdeas(sortIdeas(ideas, order), filter);
}

// Every tag once, by UTF-16 code units: upper-case Latin before lower-case, Latin before Chinese.
export function collectTags(ideas: readonly Idea[]): string[] {
  return [...new Set(ideas.flatMap((idea) => idea.tags))].sort();
}

// Only the ASCII comma separates; the full-width "，" is part of a tag.
export function parseTags(text: string): string[] {
  return text
    .split(',')
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}

const two = (n: number) => String(n).padStart(2, '0');

// An RFC 3339 time as the local YYYY-MM-DD HH:MM.
export function formatDateTime(text: string): string {
  const time = parseInstant(text);
  if (Number.isNaN(time)) return text;
  const date = new Date(time);
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())} ${two(date.getHours())}:${two(date.getMinutes())}`;
}
