import { useMemo, useRef, useState } from 'react';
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
import { collectTags, parseTags, visibleIdeas, type IdeaOrder, type IdeasViewMode } from '../ideas/ideaList';
import { useQuietInFlight } from '../ideas/useQuietInFlight';
import { useSidewaysWheel } from '../ideas/useSidewaysWheel';
import '../ideas/ideas.css';

export interface IdeasViewProps {
  ideas: Idea[];
  onRefresh: () => Promise<void>;
}

type PendingDelete = { type: 'single'; id: string } | { type: 'batch' };

const EMPTY_DRAFT: IdeaDraft = { title: '', content: '', tags: '' };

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
  const [newDraft, setNewDraft] = useState<IdeaDraft>(EMPTY_DRAFT);
  const [editingIdea, setEditingIdea] = useState<Idea | null>(null);
  const [editDraft, setEditDraft] = useState<EditedIdeaDraft>({ ...EMPTY_DRAFT, status: 'Pending' });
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

  const tags = useMemo(() => collectTags(ideas), [ideas]);
  const visible = visibleIdeas(ideas, { query: searchQuery, tag: selectedTag }, order);

  const toggleMultiSelect = () => {
    setMultiSelectMode((on) => !on);
    setSelectedIds([]);
  };
  const endMultiSelect = () => {
    setMultiSelectMode(false);
    setSelectedIds([]);
  };
  const toggleSelected = (id: string) =>
    setSelectedIds((ids) => (ids.includes(id) ? ids.filter((other) => other !== id) : [...ids, id]));
  const toggleSelectAll = () =>
    setSelectedIds(selectedIds.length === visible.length ? [] : visible.map((idea) => idea.id));

  const openEditor = (idea: Idea) => {
    setEditingIdea(idea);
    setEditDraft({ title: idea.title, content: idea.content, tags: idea.tags.join(', '), status: idea.status });
  };
  const activateCard = (idea: Idea) => (multiSelectMode ? toggleSelected(idea.id) : openEditor(idea));

  const saveNewIdea = () =>
    runCreate(async () => {
      if (isBlank(newDraft.title) || isBlank(newDraft.content)) return;
      const parsed = parseTags(newDraft.tags);
      await apiCreateIdea({
        title: newDraft.title,
        content: newDraft.content,
        ...(parsed.length > 0 ? { tags: parsed } : {}),
      });
      setNewDraft(EMPTY_DRAFT);
      setNewOpen(false);
      void onRefresh();
    });

  const saveEditedIdea = () =>
    runEdit(async () => {
      if (!editingIdea) return;
      const id = editingIdea.id;
      if (!isBlank(editDraft.title)) await apiUpdateIdeaTitle(id, editDraft.title);
      if (!isBlank(editDraft.content)) await apiUpdateIdeaContent(id, editDraft.content);
      if (editDraft.status !== editingIdea.status) await apiUpdateIdeaStatus(id, editDraft.status);
      await apiUpdateIdeaTags(id, parseTags(editDraft.tags));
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
            onChange={(event) => setSearchQuery(event.target.value)}
          />
          {searchQuery !== '' && (
            <span className="clear-search" onClick={() => setSearchQuery('')}>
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
            onClick={() => setSelectedTag(null)}
          >
            全部
          </button>
          {tags.map((tag) => (
            <button
              key={tag}
              className={tag === selectedTag ? 'tag-filter-item active' : 'tag-filter-item'}
              onClick={() => setSelectedTag(tag === selectedTag ? null : tag)}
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
            {visible.map((idea) => (
              <IdeaCard
                key={idea.id}
                idea={idea}
                listMode={viewMode === 'list'}
                multiSelect={multiSelectMode}
                selected={selectedIds.includes(idea.id)}
                menuOpen={openCardMenu === idea.id}
                onActivate={activateCard}
                onToggleSelected={toggleSelected}
                onToggleMenu={(id) => setOpenCardMenu((open) => (open === id ? null : id))}
                onCloseMenu={() => setOpenCardMenu(null)}
                onAskDelete={(id) => setPendingDelete({ type: 'single', id })}
              />
            ))}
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
          draft={newDraft}
          onDraftChange={(patch) => setNewDraft((draft) => ({ ...draft, ...patch }))}
          onClose={() => setNewOpen(false)}
          onSave={() => void saveNewIdea()}
          saving={creating}
        />
      )}
      {editingIdea && (
        <EditIdeaDialog
          draft={editDraft}
          onDraftChange={(patch) => setEditDraft((draft) => ({ ...draft, ...patch }))}
          onClose={() => setEditingIdea(null)}
          onSave={() => void saveEditedIdea()}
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
