import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { IdeasView } from '../../web/src/panel/views/IdeasView';
import { panelLocalSettings } from '../../web/src/panel/localSettings';
import { keepSettingsLocally, loadSettings, updateSettings } from '../../web/src/shared/settings';
import type { AppSettings, Idea } from '../../web/src/shared/types';
import { makeIdea } from './fixtures';
import { deferred, installHostBridge, quietConsole, rejectWith, type BridgeRecorder } from './hostBridge';
import { observedListEnd } from './observers';

// How often the cards draw (each draw writes its date once) and how often Markdown is parsed.
const counts = vi.hoisted(() => ({ cardDraws: 0, parses: 0 }));
vi.mock('../../web/src/panel/ideas/ideaList', async (original) => {
  const actual = await original<typeof import('../../web/src/panel/ideas/ideaList')>();
  return {
    ...actual,
    formatDateTime: (text: string) => {
      counts.cardDraws += 1;
      return actual.formatDateTime(text);
    },
  };
});
vi.mock('react-markdown', async (original) => {
  const actual = await original<typeof import('react-markdown')>();
  return {
    ...actual,
    default: (options: Parameters<typeof actual.default>[0]) => {
      counts.parses += 1;
      return actual.default(options);
    },
  };
});

let bridge: BridgeRecorder;
let onRefresh: ReturnType<typeof vi.fn<() => Promise<void>>>;

beforeEach(() => {
  quietConsole();
  localStorage.clear();
  keepSettingsLocally(panelLocalSettings);
  bridge = installHostBridge();
  onRefresh = vi.fn(async () => undefined);
});
afterEach(() => cleanup());

// The page's settings cache as the native side answers it, then the view, as the panel mounts it.
async function mount(ideas: Idea[], native: Partial<AppSettings> = {}) {
  bridge.handle('load_app_settings', () => native);
  await loadSettings();
  bridge.calls.length = 0;
  const view = render(<IdeasView ideas={ideas} onRefresh={onRefresh} />);
  return { rerender: (next: Idea[]) => view.rerender(<IdeasView ideas={next} onRefresh={onRefresh} />) };
}

// Lets the commands that a click started answer, one after another.
const settle = () => act(async () => undefined);
const click = async (element: Element) => {
  fireEvent.click(element);
  await settle();
};

const cards = () => [...document.querySelectorAll('.idea-card')];
const cardTitles = () => cards().map((card) => card.querySelector('.idea-card-title-text')?.textContent ?? '');
const cardOf = (title: string) => {
  const card = cards().find((c) => c.querySelector('.idea-card-title-text')?.textContent === title);
  if (!card) throw new Error(`no card ${title}`);
  return card as HTMLElement;
};
const $ = <E extends Element = HTMLElement>(selector: string) => document.querySelector<E>(selector);
const typeInto = (selector: string, value: string) => fireEvent.change($(selector)!, { target: { value } });
const ideaCommands = () => bridge.calls.filter((call) => call.command.includes('idea'));

const three = [
  makeIdea({ id: 'i1', title: '周报', content: '写**周报**', tags: ['工作', 'b', 'A'], status: 'Implemented' }),
  makeIdea({ id: 'i2', title: '', content: '  ', tags: [] }),
  makeIdea({ id: 'i3', title: '旅行', content: '去海边', tags: ['生活'], status: 'Archived' }),
];

describe('ideas view: cards', () => {
  it('shows each idea as a grid card with badge, title, preview, two chips and the local date', async () => {
    await mount([makeIdea({ ...three[0]!, id: 'i1', updated_at: new Date(2026, 4, 6, 7, 8).toISOString() })]);
    expect($('.ideas-content')?.className).toBe('ideas-content grid');
    expect($('.ideas-grid-container')).not.toBeNull();
    const card = cards()[0]!;
    expect(card.className).toBe('idea-card');
    const badge = card.querySelector('.idea-card-status-badge')!;
    expect([badge.getAttribute('data-status'), badge.textContent]).toEqual(['Implemented', '已实现']);
    expect(card.querySelector('.idea-card-title-text')?.textContent).toBe('周报');
    expect(card.querySelector('.idea-card-content .md-renderer strong')?.textContent).toBe('周报');
    expect([...card.querySelectorAll('.idea-tag-chip')].map((c) => c.textContent)).toEqual(['工作', 'b']);
    expect(card.querySelector('.idea-tag-more')?.textContent).toBe('+1');
    expect(card.querySelector('.idea-date')?.textContent).toBe('2026-05-06 07:08');
    expect(card.querySelector('.idea-card-menu-btn')?.textContent).toBe('⋮');
  });

  it('a card without title, content or tags shows no title line, the empty mark and no tag row', async () => {
    await mount([three[1]!]);
    const card = cards()[0]!;
    expect(card.querySelector('.idea-card-title-text')).toBeNull();
    expect(card.querySelector('.idea-card-content')?.innerHTML).toBe('<span class="md-empty">无内容</span>');
    expect(card.querySelector('.idea-card-tags')).toBeNull();
  });

  it('cuts a long preview to 120 units by whole lines', async () => {
    const content = Array.from({ length: 30 }, (_, i) => `line ${i}`).join('\n\n');
    await mount([makeIdea({ id: 'long', content })]);
    const text = $('.idea-card-content')!.textContent!;
    expect(text).toContain('line 0');
    expect(text).not.toContain('line 29');
    expect(text.endsWith('...')).toBe(true);
  });

  it('takes the list mode and the order from the settings read at mount, and keeps them', async () => {
    const ideas = [
      makeIdea({ id: 'b', title: 'B', content: '苹果' }),
      makeIdea({ id: 'a', title: 'A', content: '橘子' }),
      makeIdea({ id: 'c', title: 'C', content: '香蕉' }),
    ];
    await mount(ideas, { ideas_view_mode: 'list', ideas_sort_by: 'content', ideas_sort_order: 'asc' });
    expect($('.ideas-content')?.className).toBe('ideas-content list');
    expect($('.ideas-list-container')).not.toBeNull();
    expect(cards().every((card) => card.classList.contains('list-mode'))).toBe(true);
    expect(cardTitles()).toEqual(['A', 'B', 'C']);

    await act(() => updateSettings({ ideas_sort_order: 'desc', ideas_view_mode: 'grid' }));
    expect(cardTitles()).toEqual(['A', 'B', 'C']);
    expect($('.ideas-content')?.className).toBe('ideas-content list');
  });

  it('puts finished ideas last only when the page has the switch on', async () => {
    const ideas = [
      makeIdea({ id: 'a', title: 'archived', status: 'Archived', updated_at: '2026-02-03T00:00:00Z' }),
      makeIdea({ id: 'p', title: 'pending', status: 'Pending', updated_at: '2026-02-01T00:00:00Z' }),
    ];
    // Loaded from the native side the switch is absent, which counts as off.
    await mount(ideas);
    expect(cardTitles()).toEqual(['archived', 'pending']);
    cleanup();
    localStorage.setItem('pindle_ideas_completed_last', 'true');
    await mount(ideas);
    expect(cardTitles()).toEqual(['pending', 'archived']);
  });
});

describe('ideas view: search and tags', () => {
  it('filters as the search is typed, clears it with the cross, and says when nothing matches', async () => {
    await mount(three);
    expect($('.clear-search')).toBeNull();
    typeInto('.search-input', '海');
    expect(cardTitles()).toEqual(['旅行']);
    typeInto('.search-input', 'nothing like it');
    expect($('.ideas-empty')?.textContent).toBe('💡没有找到匹配的想法');
    await click($('.clear-search')!);
    expect($<HTMLInputElement>('.search-input')?.value).toBe('');
    expect(cards()).toHaveLength(3);
  });

  it('lists 全部 and each tag once in code-unit order; a tag filters, clicked again or 全部 shows all', async () => {
    const view = await mount(three);
    const tagItems = () => [...document.querySelectorAll('.tag-filter-item')];
    expect(tagItems().map((t) => [t.textContent, t.classList.contains('active')])).toEqual([
      ['全部', true],
      ['A', false],
      ['b', false],
      ['工作', false],
      ['生活', false],
    ]);
    const tagItem = (tag: string) => screen.getByText(tag, { selector: '.tag-filter-item' });
    await click(tagItem('生活'));
    expect(cardTitles()).toEqual(['旅行']);
    expect($('.tag-filter-item.active')?.textContent).toBe('生活');
    await click(tagItem('生活'));
    expect(cards()).toHaveLength(3);
    await click(tagItem('工作'));
    await click(screen.getByText('全部'));
    expect(cards()).toHaveLength(3);

    // A chosen tag that no idea carries any more leaves the list empty until another is chosen.
    await click(tagItem('生活'));
    view.rerender([three[0]!, three[1]!, { ...three[2]!, tags: [] }]);
    expect($('.ideas-empty')?.textContent).toBe('💡还没有想法，记录一个吧！');
    expect(screen.queryByText('生活')).toBeNull();
  });

  it('shows the invitation when there are no ideas', async () => {
    await mount([]);
    expect($('.ideas-empty')?.textContent).toBe('💡还没有想法，记录一个吧！');
  });
});

describe('ideas view: the new-idea dialog', () => {
  const open = () => click($('.fab-add')!);
  const save = () => $<HTMLButtonElement>('.modal-confirm')!;

  it('saves only with a title and a content, sends the parsed tags, then clears, closes and refreshes', async () => {
    await mount([]);
    await open();
    expect($('.modal-header')?.textContent).toBe('记录想法✕');
    expect(document.activeElement).toBe($('.modal-title-input'));
    expect($<HTMLTextAreaElement>('.md-editor-textarea')?.placeholder).toBe('写下你的想法...');
    expect($<HTMLInputElement>('.modal-tags-input')?.placeholder).toBe('添加标签，用逗号分隔');
    expect(save().disabled).toBe(true);
    typeInto('.modal-title-input', '  标题 ');
    expect(save().disabled).toBe(true);
    typeInto('.md-editor-textarea', '   ');
    expect(save().disabled).toBe(true);
    typeInto('.md-editor-textarea', '# 想法\n');
    typeInto('.modal-tags-input', 'a, b,,甲，乙 ,');
    expect(save().disabled).toBe(false);

    await click(save());
    expect(ideaCommands()).toEqual([
      { command: 'create_idea', args: { title: '  标题 ', content: '# 想法\n', tags: ['a', 'b', '甲，乙'] } },
    ]);
    expect($('.modal-content')).toBeNull();
    expect(onRefresh).toHaveBeenCalledTimes(1);
    await open();
    expect($<HTMLInputElement>('.modal-title-input')?.value).toBe('');
    expect($<HTMLTextAreaElement>('.md-editor-textarea')?.value).toBe('');
  });

  it('leaves tags out when none parse, and keeps the inputs when closed without saving', async () => {
    await mount([]);
    await open();
    typeInto('.modal-title-input', 't');
    typeInto('.md-editor-textarea', 'c');
    typeInto('.modal-tags-input', ' , ');
    for (const close of ['.modal-cancel', '.modal-close', '.modal-overlay']) {
      await click($(close)!);
      expect($('.modal-content')).toBeNull();
      await open();
      expect($<HTMLInputElement>('.modal-title-input')?.value).toBe('t');
    }
    // A click inside the box stays there.
    await click($('.modal-content')!);
    expect($('.modal-content')).not.toBeNull();
    await click(save());
    expect(ideaCommands()).toEqual([{ command: 'create_idea', args: { title: 't', content: 'c' } }]);
  });

  it('stays open with its inputs when the command fails, and fetches the lists again', async () => {
    await mount([]);
    bridge.handle('create_idea', rejectWith('disk full'));
    await open();
    typeInto('.modal-title-input', 't');
    typeInto('.md-editor-textarea', 'c');
    await click(save());
    expect($<HTMLInputElement>('.modal-title-input')?.value).toBe('t');
    expect(save().disabled).toBe(false);
    expect(onRefresh).toHaveBeenCalledTimes(1);
  });

  it('tells that the save failed when the program could not write the new idea', async () => {
    await mount([]);
    window.alert = vi.fn();
    bridge.handle('create_idea', rejectWith('No space left on device (os error 28)'));
    await open();
    typeInto('.modal-title-input', 't');
    typeInto('.md-editor-textarea', 'c');
    await click(save());
    expect(vi.mocked(window.alert).mock.calls).toEqual([
      ['保存失败：更改未能写入文件，请重试（No space left on device (os error 28)）'],
    ]);
    expect(onRefresh).toHaveBeenCalledTimes(1);
  });

  it('creates the idea once when 保存 is pressed again before the first save has answered', async () => {
    await mount([]);
    const answer = deferred<Idea>();
    bridge.handle('create_idea', () => answer.promise);
    await open();
    typeInto('.modal-title-input', 't');
    typeInto('.md-editor-textarea', 'c');
    const button = save();
    fireEvent.click(button);
    fireEvent.click(button);
    await settle();
    expect(button.disabled).toBe(true);
    fireEvent.click(button);
    await act(async () => answer.resolve(makeIdea({ id: 'new' })));
    expect(ideaCommands().map((call) => call.command)).toEqual(['create_idea']);
    expect($('.modal-content')).toBeNull();
  });
});

describe('ideas view: the edit dialog', () => {
  const idea = makeIdea({ id: 'e1', title: '旧标题', content: '旧内容', tags: ['x', 'y'], status: 'Pending' });
  const openEditor = async () => {
    await mount([idea]);
    await click(cardOf('旧标题').querySelector('.idea-card-body')!);
  };
  const save = () => click($('.modal-confirm')!);

  it('opens with the idea filled in', async () => {
    await openEditor();
    expect($('.modal-header')?.textContent).toBe('✕');
    expect(document.activeElement).not.toBe($('.modal-title-input'));
    expect($<HTMLInputElement>('.modal-title-input')?.value).toBe('旧标题');
    expect($<HTMLTextAreaElement>('.md-editor-textarea')?.value).toBe('旧内容');
    expect($<HTMLInputElement>('.modal-tags-input')?.value).toBe('x, y');
    expect($<HTMLInputElement>('.modal-tags-input')?.placeholder).toBe('标签，用逗号分隔');
    const select = $<HTMLSelectElement>('.modal-status-select')!;
    expect([...select.options].map((o) => [o.value, o.textContent])).toEqual([
      ['Pending', '待处理'],
      ['Implemented', '已实现'],
      ['Archived', '已归档'],
    ]);
    expect(select.value).toBe('Pending');
  });

  it.each([
    [
      'everything changed',
      { title: '新标题', content: '新内容', status: 'Archived', tags: '甲, 乙' },
      [
        ['update_idea_title', { ideaId: 'e1', title: '新标题' }],
        ['update_idea_content', { ideaId: 'e1', content: '新内容' }],
        ['update_idea_status', { ideaId: 'e1', status: 'Archived' }],
        ['update_idea_tags', { ideaId: 'e1', tags: ['甲', '乙'] }],
      ],
    ],
    [
      'blank title and content keep theirs, an unchanged status is not sent, emptied tags clear',
      { title: '  ', content: '\n', status: 'Pending', tags: '' },
      [['update_idea_tags', { ideaId: 'e1', tags: [] }]],
    ],
    [
      'nothing changed still sends title, content and tags',
      {},
      [
        ['update_idea_title', { ideaId: 'e1', title: '旧标题' }],
        ['update_idea_content', { ideaId: 'e1', content: '旧内容' }],
        ['update_idea_tags', { ideaId: 'e1', tags: ['x', 'y'] }],
      ],
    ],
  ])('%s', async (_name, edits: { title?: string; content?: string; status?: string; tags?: string }, expected) => {
    await openEditor();
    if (edits.title !== undefined) typeInto('.modal-title-input', edits.title);
    if (edits.content !== undefined) typeInto('.md-editor-textarea', edits.content);
    if (edits.status !== undefined) typeInto('.modal-status-select', edits.status);
    if (edits.tags !== undefined) typeInto('.modal-tags-input', edits.tags);
    await save();
    expect(ideaCommands().map((call) => [call.command, call.args])).toEqual(expected);
    expect($('.modal-content')).toBeNull();
    expect(onRefresh).toHaveBeenCalledTimes(1);
  });

  it('stops at a failed command, stays open and fetches the lists again', async () => {
    await openEditor();
    bridge.handle('update_idea_content', rejectWith('Idea not found'));
    typeInto('.modal-status-select', 'Implemented');
    await save();
    expect(ideaCommands().map((call) => call.command)).toEqual(['update_idea_title', 'update_idea_content']);
    expect($('.modal-content')).not.toBeNull();
    expect(onRefresh).toHaveBeenCalledTimes(1);
  });

  it('sends its commands once when 保存 is pressed twice, and closes without a command on 取消', async () => {
    await openEditor();
    const answer = deferred<null>();
    bridge.handle('update_idea_title', () => answer.promise);
    fireEvent.click($('.modal-confirm')!);
    fireEvent.click($('.modal-confirm')!);
    await settle();
    expect($<HTMLButtonElement>('.modal-confirm')?.disabled).toBe(true);
    await act(async () => answer.resolve(null));
    expect(ideaCommands().map((call) => call.command)).toEqual([
      'update_idea_title',
      'update_idea_content',
      'update_idea_tags',
    ]);

    bridge.calls.length = 0;
    await click(cardOf('旧标题').querySelector('.idea-card-header')!);
    await click($('.modal-cancel')!);
    expect($('.modal-content')).toBeNull();
    expect(ideaCommands()).toEqual([]);
  });
});

describe('ideas view: the card menu and single deletion', () => {
  const menuButton = (title: string) => cardOf(title).querySelector('.idea-card-menu-btn')!;
  const menu = () => $('.idea-card-menu');

  it('opens one menu at a time and closes it on its button, on 收藏 and on a click in the view', async () => {
    await mount(three);
    await click(menuButton('周报'));
    expect(menu()?.textContent).toBe('收藏删除');
    expect($('.modal-content')).toBeNull();
    await click(menuButton('旅行'));
    expect(document.querySelectorAll('.idea-card-menu')).toHaveLength(1);
    expect(cardOf('旅行').querySelector('.idea-card-menu')).not.toBeNull();
    await click(menuButton('旅行'));
    expect(menu()).toBeNull();

    await click(menuButton('周报'));
    await click(screen.getByText('收藏'));
    expect(menu()).toBeNull();
    await click(menuButton('周报'));
    await click($('.ideas-header')!);
    expect(menu()).toBeNull();
  });

  it('deletes after the confirmation, then closes the menu and the confirmation and refreshes', async () => {
    await mount(three);
    await click(menuButton('旅行'));
    await click(within(menu()!).getByText('删除'));
    expect($('.modal h3')?.textContent).toBe('确认');
    expect($('.modal p')?.textContent).toBe('确定要删除这个想法吗？');
    expect(menu()).not.toBeNull();
    await click(within($('.modal')!).getByText('删除'));
    expect(ideaCommands()).toEqual([{ command: 'delete_idea', args: { ideaId: 'i3' } }]);
    expect([menu(), $('.modal')]).toEqual([null, null]);
    expect(onRefresh).toHaveBeenCalledTimes(1);
  });

  it('keeps the confirmation and the menu when the deletion fails; 取消 sends nothing', async () => {
    await mount(three);
    bridge.handle('delete_idea', rejectWith('permission denied'));
    await click(menuButton('旅行'));
    await click(within(menu()!).getByText('删除'));
    await click(within($('.modal')!).getByText('删除'));
    expect([menu() !== null, $('.modal') !== null]).toEqual([true, true]);
    expect(onRefresh).toHaveBeenCalledTimes(1);

    bridge.calls.length = 0;
    await click(within($('.modal')!).getByText('取消'));
    expect($('.modal')).toBeNull();
    expect(ideaCommands()).toEqual([]);
  });

  it('deletes once when the confirmation is pressed twice', async () => {
    await mount(three);
    const answer = deferred<null>();
    bridge.handle('delete_idea', () => answer.promise);
    await click(menuButton('旅行'));
    await click(within(menu()!).getByText('删除'));
    const confirm = within($('.modal')!).getByText('删除') as HTMLButtonElement;
    fireEvent.click(confirm);
    fireEvent.click(confirm);
    await settle();
    expect(confirm.disabled).toBe(true);
    await act(async () => answer.resolve(null));
    expect(ideaCommands()).toHaveLength(1);
  });
});

describe('ideas view: multi-select', () => {
  const bar = () => $('.batch-actions-bar');
  const count = () => $('.batch-count')?.textContent;
  const toggleMode = () => click($('.ideas-multi-select-btn')!);
  const tick = (title: string) => click(cardOf(title).querySelector('.idea-card-checkbox input')!);
  const many = [
    makeIdea({ id: 'm1', title: 'one', content: 'alpha' }),
    makeIdea({ id: 'm2', title: 'two', content: 'beta' }),
    makeIdea({ id: 'm3', title: 'three', content: 'alpha beta' }),
  ];

  it('selects by check box or card, offers 全选 and 取消全选, and ends with 取消 or ☰', async () => {
    await mount(many);
    expect(bar()).toBeNull();
    await toggleMode();
    expect(document.querySelectorAll('.idea-card-checkbox input')).toHaveLength(3);
    expect($('.idea-card-menu-btn')).toBeNull();
    expect(count()).toBe('已选择 0/3');
    expect($<HTMLButtonElement>('.batch-delete-btn')?.disabled).toBe(true);

    await tick('two');
    await click(cardOf('one').querySelector('.idea-card-body')!);
    expect($('.modal-content')).toBeNull();
    expect(count()).toBe('已选择 2/3');
    expect(cards().map((card) => card.classList.contains('selected'))).toEqual([true, true, false]);
    await tick('two');
    expect(count()).toBe('已选择 1/3');

    await click(screen.getByText('全选'));
    expect(count()).toBe('已选择 3/3');
    await click(screen.getByText('取消全选'));
    expect(count()).toBe('已选择 0/3');

    await tick('one');
    await click($('.batch-cancel-btn')!);
    expect([bar(), $('.idea-card-checkbox')]).toEqual([null, null]);
    await toggleMode();
    expect(count()).toBe('已选择 0/3');
    await toggleMode();
    expect(bar()).toBeNull();
  });

  it('deletes the selection in the order it was made, hidden ideas included, then ends the mode', async () => {
    await mount(many);
    await toggleMode();
    await tick('three');
    await tick('one');
    await tick('two');
    typeInto('.search-input', 'alpha');
    expect(count()).toBe('已选择 3/2');
    expect($('.batch-select-all-btn')?.textContent).toBe('全选');
    await click($('.batch-delete-btn')!);
    expect($('.modal p')?.textContent).toBe('确定要删除选中的 3 个想法吗？');
    await click(within($('.modal')!).getByText('删除'));
    expect(ideaCommands().map((call) => call.args.ideaId)).toEqual(['m3', 'm1', 'm2']);
    expect([bar(), $('.modal'), $('.idea-card-checkbox')]).toEqual([null, null, null]);
    expect(onRefresh).toHaveBeenCalledTimes(1);
  });

  it('selects all visible ideas in their visible order', async () => {
    await mount(many, { ideas_sort_by: 'content', ideas_sort_order: 'desc' });
    await toggleMode();
    await click(screen.getByText('全选'));
    await click($('.batch-delete-btn')!);
    await click(within($('.modal')!).getByText('删除'));
    expect(ideaCommands().map((call) => call.args.ideaId)).toEqual(['m2', 'm3', 'm1']);
  });

  it('keeps what a failed batch left: deleted ones gone, the confirmation, selection and mode stay', async () => {
    await mount(many);
    bridge.handle('delete_idea', (args) => (args.ideaId === 'm2' ? Promise.reject('busy') : null));
    await toggleMode();
    await tick('one');
    await tick('two');
    await tick('three');
    await click($('.batch-delete-btn')!);
    const confirm = within($('.modal')!).getByText('删除');
    await click(confirm);
    expect(ideaCommands().map((call) => call.args.ideaId)).toEqual(['m1', 'm2']);
    expect([$('.modal') !== null, count()]).toEqual([true, '已选择 3/3']);
    expect(onRefresh).toHaveBeenCalledTimes(1);

    // Confirmed again, the one already gone is deleted again harmlessly.
    bridge.handle('delete_idea', () => null);
    await click(confirm);
    expect(ideaCommands().map((call) => call.args.ideaId)).toEqual(['m1', 'm2', 'm1', 'm2', 'm3']);
    expect(bar()).toBeNull();
  });
});

describe('ideas view: many ideas', () => {
  const { reachEnd } = observedListEnd();
  // Newest first, as the default order shows them; each with a content of its own.
  const many = (count: number, tag: string) =>
    Array.from({ length: count }, (_, i) =>
      makeIdea({
        id: `${tag}${i}`,
        title: `${tag} ${i}`,
        content: `**${tag}** ${i}${i % 2 ? ' odd' : ''}`,
        updated_at: new Date(Date.UTC(2026, 0, 1, 0, count - i)).toISOString(),
      }),
    );

  it('puts its cards in a batch at a time as their end comes into reach; a new search starts again', async () => {
    const { IDEA_CARD_BATCH } = await import('../../web/src/panel/views/IdeasView');
    const ideas = many(IDEA_CARD_BATCH * 2 + 5, 'batch');
    await mount(ideas);
    expect(cardTitles()).toEqual(ideas.slice(0, IDEA_CARD_BATCH).map((idea) => idea.title));
    await reachEnd();
    expect(cards()).toHaveLength(IDEA_CARD_BATCH * 2);
    await reachEnd();
    expect(cardTitles()).toEqual(ideas.map((idea) => idea.title));
    expect($('.ideas-more')).toBeNull();

    typeInto('.search-input', 'odd');
    expect(cards()).toHaveLength(IDEA_CARD_BATCH);
    typeInto('.search-input', '');
    expect(cardTitles()).toEqual(ideas.slice(0, IDEA_CARD_BATCH).map((idea) => idea.title));
  });

  it('draws no card and parses nothing for a key in a dialog; the split preview parses once a frame', async () => {
    await mount(many(30, 'keys'));
    await click($('.fab-add')!);
    counts.cardDraws = 0;
    counts.parses = 0;
    for (const title of ['a', 'ab', 'abc']) typeInto('.modal-title-input', title);
    for (const content of ['x', 'xy', 'xyz']) typeInto('.md-editor-textarea', content);
    expect(counts).toEqual({ cardDraws: 0, parses: 0 });

    fireEvent.click(screen.getByText('分屏'));
    counts.parses = 0;
    for (const content of ['*keys one*', '*keys one two*', '*keys one two three*']) {
      typeInto('.md-editor-textarea', content);
    }
    await act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
    expect($('.md-editor-split-preview em')?.textContent).toBe('keys one two three');
    expect(counts).toEqual({ cardDraws: 0, parses: 1 });
  });

  it('parses no card again when the search is emptied, and draws only the cards that come back', async () => {
    const { IDEA_CARD_BATCH } = await import('../../web/src/panel/views/IdeasView');
    await mount(many(30, 'search'));
    typeInto('.search-input', 'odd');
    counts.cardDraws = 0;
    counts.parses = 0;
    typeInto('.search-input', '');
    expect(cards()).toHaveLength(IDEA_CARD_BATCH);
    // The odd ones among the first batch stayed in the page.
    expect(counts).toEqual({ cardDraws: IDEA_CARD_BATCH / 2, parses: 0 });
  });
});
