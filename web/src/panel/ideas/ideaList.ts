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

function keyDifference(a: Idea, b: Idea, sortBy: string): number {
  switch (sortBy) {
    case 'updated_at':
      return instant(a.updated_at) - instant(b.updated_at);
    case 'created_at':
      return instant(a.created_at) - instant(b.created_at);
    case 'content':
      return contentCollator.compare(a.content, b.content);
    default:
      return 0;
  }
}

// Case-insensitive search over contents and tags (never titles), then the tag filter; then a stable
// sort, which keeps the stored order among equals.
export function visibleIdeas(ideas: readonly Idea[], filter: IdeaFilter, order: IdeaOrder): Idea[] {
  const query = filter.query.toLowerCase();
  const passes = (idea: Idea) =>
    (idea.content.toLowerCase().includes(query) || idea.tags.some((tag) => tag.toLowerCase().includes(query))) &&
    (filter.tag === null || idea.tags.includes(filter.tag));
  const direction = order.sortOrder === 'asc' ? 1 : -1;
  return ideas.filter(passes).sort((a, b) => {
    if (order.completedLast) {
      const byStatus = (STATUS_POSITION[a.status] ?? 0) - (STATUS_POSITION[b.status] ?? 0);
      if (byStatus !== 0) return byStatus;
    }
    return direction * keyDifference(a, b, order.sortBy);
  });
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
