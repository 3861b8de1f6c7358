import { memo } from 'react';
import type { Idea } from '../../shared/types';
import { KeptInside } from '../KeptInside';
import { MdRenderer } from '../markdown/MdRenderer';
import { formatDateTime, ideaStatusLabels } from './ideaList';
import { stopClick } from './stopClick';

export interface IdeaCardProps {
  idea: Idea;
  listMode: boolean;
  multiSelect: boolean;
  selected: boolean;
  menuOpen: boolean;
  // A click on the header or the body: select in the multi-select mode, else edit.
  onActivate: (idea: Idea) => void;
  onToggleSelected: (id: string) => void;
  onToggleMenu: (id: string) => void;
  onCloseMenu: () => void;
  onAskDelete: (id: string) => void;
}

const PREVIEW_LENGTH = 120;
const CHIPS = 2;

function ideaPreview(content: string) {
  if (content.trim() === '') return <span className="md-empty">无内容</span>;
  return <MdRenderer content={content} truncate={PREVIEW_LENGTH} />;
}

// A card draws again only when its own properties change: the view passes the same idea object and
// the same handlers for as long as they stay the same.
export const IdeaCard = memo(function IdeaCard({
  idea,
  listMode,
  multiSelect,
  selected,
  menuOpen,
  onActivate,
  onToggleSelected,
  onToggleMenu,
  onCloseMenu,
  onAskDelete,
}: IdeaCardProps) {
  const classes = ['idea-card', listMode && 'list-mode', selected && 'selected'].filter(Boolean).join(' ');
  const activate = () => onActivate(idea);
  const moreTags = idea.tags.length - CHIPS;
  return (
    <div className={classes}>
      {multiSelect && (
        <div className="idea-card-checkbox" onClick={stopClick}>
          <input type="checkbox" checked={selected} onChange={() => onToggleSelected(idea.id)} />
        </div>
      )}
      <span className="idea-card-status-badge" data-status={idea.status}>
        {ideaStatusLabels[idea.status] ?? idea.status}
      </span>
      <div className="idea-card-header" onClick={activate}>
        {idea.title !== '' && <div className="idea-card-title-text">{idea.title}</div>}
        {!multiSelect && (
          <div className="idea-card-menu-wrap" onClick={stopClick}>
            <button className="idea-card-menu-btn" onClick={() => onToggleMenu(idea.id)}>
              ⋮
            </button>
            {menuOpen && (
              <KeptInside className="idea-card-menu">
                <button className="menu-item" onClick={onCloseMenu}>
                  收藏
                </button>
                <div className="menu-divider" />
                <button className="menu-item danger" onClick={() => onAskDelete(idea.id)}>
                  删除
                </button>
              </KeptInside>
            )}
          </div>
        )}
      </div>
      <div className="idea-card-body" onClick={activate}>
        <div className="idea-card-content">{ideaPreview(idea.content)}</div>
      </div>
      {idea.tags.length > 0 && (
        <div className="idea-card-tags">
          {idea.tags.slice(0, CHIPS).map((tag, index) => (
            <span key={index} className="idea-tag-chip">
              {tag}
            </span>
          ))}
          {moreTags > 0 && <span className="idea-tag-more">+{moreTags}</span>}
        </div>
      )}
      <div className="idea-card-footer">
        <span className="idea-date">{formatDateTime(idea.updated_at)}</span>
      </div>
    </div>
  );
});
