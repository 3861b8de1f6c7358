import { afterEach, describe, expect, it } from 'vitest';
import {
  collectTags,
  formatDateTime,
  parseTags,
  visibleIdeas,
  type IdeaFilter,
  type IdeaOrder,
} from '../../web/src/panel/ideas/ideaList';
import type { Idea } from '../../web/src/shared/types';
import { makeIdea } from './fixtures';

const ALL: IdeaFilter = { query: '', tag: null };
const STORED: IdeaOrder = { sortBy: 'none', sortOrder: 'asc', completedLast: false };
const ids = (ideas: Idea[]) => ideas.map((idea) => idea.id);

describe('visibleIdeas: search and tag filter', () => {
  const ideas = [
    makeIdea({ id: 'content', title: 'x', content: 'some ABC here' }),
    makeIdea({ id: 'tag', title: 'x', content: 'nothing', tags: ['Abcd', '工作'] }),
    makeIdea({ id: 'title', title: 'abc', content: 'nothing' }),
    makeIdea({ id: 'work', content: 'nothing', tags: ['工作'] }),
  ];
  it.each([
    ['an empty search shows all', ALL, ['content', 'tag', 'title', 'work']],
    ['searches contents and tags without case, never titles', { query: 'abc', tag: null }, ['content', 'tag']],
    ['an upper-case search finds lower-case text', { query: 'ABCD', tag: null }, ['tag']],
    ['a search in Chinese', { query: '工', tag: null }, ['tag', 'work']],
    ['a tag matches exactly', { query: '', tag: '工作' }, ['tag', 'work']],
    ['a tag is not a part of one', { query: '', tag: 'Abc' }, []],
    ['search and tag together', { query: 'abc', tag: '工作' }, ['tag']],
  ])('%s', (_name, filter, expected) => {
    expect(ids(visibleIdeas(ideas, filter, STORED))).toEqual(expected);
  });
});

describe('visibleIdeas: order', () => {
  const at = (hour: number) => `2026-03-01T${String(hour).padStart(2, '0')}:00:00Z`;
  const ideas = [
    makeIdea({ id: 'archived-9', status: 'Archived', updated_at: at(9), created_at: at(1) }),
    makeIdea({ id: 'pending-8', status: 'Pending', updated_at: at(8), created_at: at(5) }),
    makeIdea({ id: 'implemented-10', status: 'Implemented', updated_at: at(10), created_at: at(2) }),
    makeIdea({ id: 'pending-11', status: 'Pending', updated_at: at(11), created_at: at(3) }),
    // Nine fraction digits, as the native side writes them: still 07:00 and a few nanoseconds.
    makeIdea({ id: 'implemented-7', status: 'Implemented', updated_at: '2026-03-01T07:00:00.000000001Z' }),
  ];
  it.each([
    [
      'completed last, newest change first',
      { sortBy: 'updated_at', sortOrder: 'desc', completedLast: true },
      ['pending-11', 'pending-8', 'implemented-10', 'implemented-7', 'archived-9'],
    ],
    [
      'completed last holds in ascending order too',
      { sortBy: 'updated_at', sortOrder: 'asc', completedLast: true },
      ['pending-8', 'pending-11', 'implemented-7', 'implemented-10', 'archived-9'],
    ],
    [
      'without completed last, by time only',
      { sortBy: 'updated_at', sortOrder: 'desc', completedLast: false },
      ['pending-11', 'implemented-10', 'archived-9', 'pending-8', 'implemented-7'],
    ],
    [
      'by creation, any order but "asc" descends',
      { sortBy: 'created_at', sortOrder: 'DESC', completedLast: false },
      ['pending-8', 'pending-11', 'implemented-10', 'archived-9', 'implemented-7'],
    ],
    [
      'an unknown key keeps the stored order',
      { sortBy: 'title', sortOrder: 'desc', completedLast: false },
      ['archived-9', 'pending-8', 'implemented-10', 'pending-11', 'implemented-7'],
    ],
  ])('%s', (_name, order, expected) => {
    expect(ids(visibleIdeas(ideas, ALL, order))).toEqual(expected);
  });

  it('sorts contents by the zh-CN collation and keeps equal ones in stored order', () => {
    const fruit = [
      makeIdea({ id: 'xiangjiao', content: '香蕉' }),
      makeIdea({ id: 'pingguo-1', content: '苹果' }),
      makeIdea({ id: 'juzi', content: '橘子' }),
      makeIdea({ id: 'pingguo-2', content: '苹果' }),
    ];
    const byContent = (sortOrder: string) =>
      ids(visibleIdeas(fruit, ALL, { sortBy: 'content', sortOrder, completedLast: false }));
    expect(byContent('asc')).toEqual(['juzi', 'pingguo-1', 'pingguo-2', 'xiangjiao']);
    expect(byContent('desc')).toEqual(['xiangjiao', 'pingguo-1', 'pingguo-2', 'juzi']);
  });

  it('leaves the given list as it was', () => {
    const copy = [...ideas];
    visibleIdeas(ideas, ALL, { sortBy: 'updated_at', sortOrder: 'asc', completedLast: true });
    expect(ideas).toEqual(copy);
  });
});

describe('collectTags', () => {
  it('lists every tag of every idea once, by UTF-16 code units', () => {
    const ideas = [
      makeIdea({ id: 'a', tags: ['b', '甲', 'B'] }),
      makeIdea({ id: 'b', tags: ['a', 'b'] }),
      makeIdea({ id: 'c', tags: [] }),
    ];
    expect(collectTags(ideas)).toEqual(['B', 'a', 'b', '甲']);
  });
});

describe('parseTags', () => {
  it.each([
    ['a, b,,c ,', ['a', 'b', 'c']],
    ['甲，乙', ['甲，乙']],
    ['  ', []],
    ['', []],
    ['x, x', ['x', 'x']],
    [' 工作 , 生活 ', ['工作', '生活']],
  ])('%j gives %j', (text, expected) => {
    expect(parseTags(text)).toEqual(expected);
  });
});

describe('formatDateTime', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });
  it.each([
    ['Asia/Shanghai', '2025-12-31T23:30:00Z', '2026-01-01 07:30'],
    ['Europe/Berlin', '2025-12-31T23:30:00Z', '2026-01-01 00:30'],
    ['America/New_York', '2026-03-05T04:05:00.123456Z', '2026-03-04 23:05'],
    ['UTC', '2026-03-05T04:05:59.999999999Z', '2026-03-05 04:05'],
    ['UTC', 'not a time', 'not a time'],
  ])('in %s %s is %s', (tz, text, expected) => {
    process.env.TZ = tz;
    expect(formatDateTime(text)).toBe(expected);
  });
});
