import { useCallback, useMemo, useRef, useState } from 'react';
import {
  apiCreateIdea,
  apiDeleteIdea,
  apiUpdateIdeaContent,
  apiUpdateIdeaStatus,
  apiUpdateIdeaTags,
  apiUpdateIdeaTitle,
} from '../../shared/commandClient';
import { useSettings } from '../../shared/settings';
import type { Idea, PageSettings } from '../../shared/types';
import { reportFailedChange } from '../failedChange';
import { ConfirmDialog } from '../ideas/ConfirmDialog';
import { EditIdeaDialog, NewIdeaDialog, isBlank, type EditedIdeaDraft, type IdeaDraft } from '../ideas/IdeaDialogs';
import { IdeaCard } from '../ideas/IdeaCard';
import { collectTags, filterIdeas, parseTags, sortIdeas, type IdeaOrder, type IdeasViewMode } from '../ideas/ideaList';
import { useQuietInFlight } from '../ideas/useQuietInFlight';
import { useSidewaysWheel } from '../ideas/useSidewaysWheel';
import { useMoreWhenNear } from '../useMoreWhenNear';
import '../ideas/ideas.css';

export interface IdeasViewProps {
  ideas: Idea[];
  onRefresh: () => Promise<void>;
}

type PendingDelete = { type: 'single'; id: string } | { type: 'batch' };

const EMPTY_DRAFT: IdeaDraft = { title: '', content: '', tags: '' };

// Cards enter the page a batch at a time as the view is scrolled toward its end, the visible ones
// first: four rows of the grid, a little more than the view shows.
export const IDEA_CARD_BATCH = 12;

// The settings as they were when the view was mounted; a change reaches the view at its next mount.
function readIdeaSettings(settings: PageSettings): { viewMode: IdeasViewMode; order: IdeaOrder } {
  return {
    viewMode: settings.ideas_view_mode === 'list' ? 'list' : 'grid',
    order: {
      sortBy: settings.ideas_sort_by,
      sortOrder: settings.ideas_sort_order,
      completedLast: settings.ideas_completed_last === true,
    },
  };
}

export function IdeasView({ ideas, onRefresh }: IdeasViewProps) {
  const settings = useSettings();
  const [{ viewMode, order }] = useState(() => readIdeaSettings(settings.getSettings()));
  const [searchQuery, setSearchQuery] = useState('');
  const [selectedTag, setSelectedTag] = useState<string | null>(null);
  const [newOpen, setNewOpen] = useState(false);
  // The new-idea dialog's inputs while it is closed, for its next opening; the dialog keeps them itself
  // while it is open.
  const keptNewDraft = useRef<IdeaDraft>(EMPTY_DRAFT);
  const [editingIdea, setEditingIdea] = useState<Idea | null>(null);
  const [openCardMenu, setOpenCardMenu] = useState<string | null>(null);
  const [multiSelectMode, setMultiSelectMode] = useState(false);
  const [selectedIds, setSelectedIds] = useState<string[]>([]);
  const [pendingDelete, setPendingDelete] = useState<PendingDelete | null>(null);
  const [creating, runCreate] = useQuietInFlight((error) =>
    reportFailedChange('Failed to create idea:', error, onRefresh),
  );
  const [editing, runEdit] = useQuietInFlight((error) =>
    reportFailedChange('Failed to update idea:', error, onRefresh),
  );
  const [deleting, runDelete] = useQuietInFlight((error) =>
    reportFailedChange('Failed to delete idea:', error, onRefresh),
  );
  const tagBar = useRef<HTMLDivElement>(null);
  useSidewaysWheel(tagBar);

  const [cardLimit, setCardLimit] = useState(IDEA_CARD_BATCH);

  const tags = useMemo(() => collectTags(ideas), [ideas]);
  const sorted = useMemo(() => sortIdeas(ideas, order), [ideas, order]);
  const visible = useMemo(
    () => filterIdeas(sorted, { query: searchQuery, tag: selectedTag }),
    [sorted, searchQuery, selectedTag],
  );
  const selected = useMemo(() => new Set(selectedIds), [selectedIds]);
  const cards = visible.length > cardLimit ? visible.slice(0, cardLimit) : visible;
  const hasMore = cards.length < visible.length;
  const moreMarker = useMoreWhenNear(hasMore, cardLimit, () => setCardLimit((limit) => limit + IDEA_CARD_BATCH));

  // Another filter shows its first cards first.
  const search = (query: string) => {
    setSearchQuery(query);
    setCardLimit(IDEA_CARD_BATCH);
  };
  const filterByTag = (tag: string | null) => {
    setSelectedTag(tag);
    setCardLimit(IDEA_CARD_BATCH);
  };

  const toggleMultiSelect = () => {
    setMultiSelectMode((on) => !on);
    setSelectedIds([]);
  };
  const endMultiSelect = () => {
    setMultiSelectMode(false);
    setSelectedIds([]);
  };
  const toggleSelected = useCallback(
    (id: string) => setSelectedIds((ids) => (ids.includes(id) ? ids.filter((other) => other !== id) : [...ids, id])),
    [],
  );
  const toggleSelectAll = () =>
    setSelectedIds(selectedIds.length === visible.length ? [] : visible.map((idea) => idea.id));

  // The cards' handlers stay the same objects from render to render, so a card draws again only when
  // its own idea, selection or menu changes.
  const multiSelectOn = useRef(multiSelectMode);
  multiSelectOn.current = multiSelectMode;
  const activateCard = useCallback(
    (idea: Idea) => (multiSelectOn.current ? toggleSelected(idea.id) : setEditingIdea(idea)),
    [toggleSelected],
  );
  const toggleCardMenu = useCallback((id: string) => setOpenCardMenu((open) => (open === id ? null : id)), []);
  const closeCardMenu = useCallback(() => setOpenCardMenu(null), []);
  const askDelete = useCallback((id: string) => setPendingDelete({ type: 'single', id }), []);

  const editDraft = useMemo<EditedIdeaDraft | null>(
    () =>
      editingIdea && {
        title: editingIdea.title,
        content: editingIdea.content,
        tags: editingIdea.tags.join(', '),
        status: editingIdea.status,
      },
    [editingIdea],
  );

  const closeNewIdea = (draft: IdeaDraft) => {
    keptNewDraft.current = draft;
    setNewOpen(false);
  };

  const saveNewIdea = (draft: IdeaDraft) =>
    runCreate(async () => {
      if (isBlank(draft.title) || isBlank(draft.content)) return;
      const parsed = parseTags(draft.tags);
      await apiCreateIdea({
        title: draft.title,
        content: draft.content,
        ...(parsed.length > 0 ? { tags: parsed } : {}),
      });
      keptNewDraft.current = EMPTY_DRAFT;
      setNewOpen(false);
      void onRefresh();
    });

  const saveEditedIdea = (draft: EditedIdeaDraft) =>
    runEdit(async () => {
      if (!editingIdea) return;
      const id = editingIdea.id;
      if (!isBlank(draft.title)) await apiUpdateIdeaTitle(id, draft.title);
      if (!isBlank(draft.content)) await apiUpdateIdeaContent(id, draft.content);
      if (draft.status !== editingIdea.status) await apiUpdateIdeaStatus(id, draft.status);
      await apiUpdateIdeaTags(id, parseTags(draft.tags));
      setEditingIdea(null);
      void onRefresh();
    });

  const confirmDelete = () =>
    runDelete(async () => {
      if (!pendingDelete) return;
      if (pendingDelete.type === 'single') {
        await apiDeleteIdea(pendingDelete.id);
        setOpenCardMenu(null);
      } else {
        // One after another, in the order of selection, visible or not.
        for (const id of selectedIds) await apiDeleteIdea(id);
        setSelectedIds([]);
        setMultiSelectMode(false);
      }
      void onRefresh();
      setPendingDelete(null);
    });

  const confirmMessage =
    pendingDelete?.type === 'batch' ? `确定要删除选中的 ${selectedIds.length} 个想法吗？` : '确定要删除这个想法吗？';

  return (
    <div className="ideas-view" onClick={() => setOpenCardMenu(null)}>
      <div className="ideas-header">
        <div className="ideas-search-bar">
          <span className="search-icon">🔍</span>
          <input
            className="search-input"
            placeholder="搜索想法..."
            value={searchQuery}
            onChange={(event) => search(event.target.value)}
          />
          {searchQuery !== '' && (
            <span className="clear-search" onClick={() => search('')}>
              ✕
            </span>
          )}
        </div>
        <button className="ideas-multi-select-btn" title="多选" onClick={toggleMultiSelect}>
          ☰
        </button>
      </div>
      <div className="ideas-tag-filter">
        <div className="tag-scroll-container thin-scrollbar" ref={tagBar}>
          <button
            className={selectedTag === null ? 'tag-filter-item active' : 'tag-filter-item'}
            onClick={() => filterByTag(null)}
          >
            全部
          </button>
          {tags.map((tag) => (
            <button
              key={tag}
              className={tag === selectedTag ? 'tag-filter-item active' : 'tag-filter-item'}
              onClick={() => filterByTag(tag === selectedTag ? null : tag)}
            >
              {tag}
            </button>
          ))}
        </div>
      </div>
      {multiSelectMode && visible.length > 0 && (
        <div className="batch-actions-bar">
          <span className="batch-count">
            已选择 {selectedIds.length}/{visible.length}
          </span>
          <button className="batch-select-all-btn" onClick={toggleSelectAll}>
            {selectedIds.length === visible.length ? '取消全选' : '全选'}
          </button>
          <button
            className="batch-delete-btn"
            disabled={selectedIds.length === 0}
            onClick={() => setPendingDelete({ type: 'batch' })}
          >
            删除
          </button>
          <button className="batch-cancel-btn" onClick={endMultiSelect}>
            取消
          </button>
        </div>
      )}
      <div className={`ideas-content ${viewMode}`}>
        {visible.length === 0 ? (
          <div className="ideas-empty">
            <div className="empty-icon">💡</div>
            <p>{searchQuery !== '' ? '没有找到匹配的想法' : '还没有想法，记录一个吧！'}</p>
          </div>
        ) : (
          <div className={viewMode === 'grid' ? 'ideas-grid-container' : 'ideas-list-container'}>
            {cards.map((idea) => (
              <IdeaCard
                key={idea.id}
                idea={idea}
                listMode={viewMode === 'list'}
                multiSelect={multiSelectMode}
                selected={selected.has(idea.id)}
                menuOpen={openCardMenu === idea.id}
                onActivate={activateCard}
                onToggleSelected={toggleSelected}
                onToggleMenu={toggleCardMenu}
                onCloseMenu={closeCardMenu}
                onAskDelete={askDelete}
              />
            ))}
            {hasMore && <div ref={moreMarker} className="ideas-more" />}
          </div>
        )}
      </div>
      <div className="fab-container">
        <button className="fab-add" onClick={() => setNewOpen(true)}>
          +
        </button>
      </div>
      {newOpen && (
        <NewIdeaDialog
          initialDraft={keptNewDraft.current}
          onClose={closeNewIdea}
          onSave={(draft) => void saveNewIdea(draft)}
          saving={creating}
        />
      )}
      {editDraft && (
        <EditIdeaDialog
          initialDraft={editDraft}
          onClose={() => setEditingIdea(null)}
          onSave={(draft) => void saveEditedIdea(draft)}
          saving={editing}
        />
      )}
      {pendingDelete && (
        <ConfirmDialog
          message={confirmMessage}
          onConfirm={() => void confirmDelete()}
          onCancel={() => setPendingDelete(null)}
          busy={deleting}
        />
      )}
    </div>
  );
}
