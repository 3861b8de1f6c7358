import { useState } from 'react';
import { apiExportTasksMarkdown } from '../../../shared/commandClient';
import type { Task } from '../../../shared/types';
import { KeptInside } from '../../KeptInside';
import { WeeklyReport } from './WeeklyReport';

export interface FloatingButtonsProps {
  tasks: Task[];
  // The ⋮ menu is the view's, which closes it with its other menus.
  moreOpen: boolean;
  onToggleMore: () => void;
  onCloseMore: () => void;
  onAdd: () => void;
}

// ⋮ with 导出 and 周报告, and + for a new task; the weekly report they open.
export function FloatingButtons({ tasks, moreOpen, onToggleMore, onCloseMore, onAdd }: FloatingButtonsProps) {
  const [reportOpen, setReportOpen] = useState(false);

  const exportTasks = () => {
    onCloseMore();
    apiExportTasksMarkdown().catch((error) => console.error('Failed to export tasks:', error));
  };

  return (
    <>
      <div className="floating-buttons">
        <div className="floating-button-group">
          <div className="more-menu-wrap floating-more-wrap">
            <button className="floating-more-btn more-btn" title="更多" onClick={onToggleMore}>
              ⋮
            </button>
            {moreOpen && (
              <KeptInside className="more-dropdown floating-dropdown">
                <div className="more-dropdown-item" onClick={exportTasks}>
                  💾 导出
                </div>
                <div
                  className="more-dropdown-item"
                  onClick={() => {
                    onCloseMore();
                    setReportOpen(true);
                  }}
                >
                  📊 周报告
                </div>
              </KeptInside>
            )}
          </div>
          <button className="floating-add-btn add-btn" onClick={onAdd}>
            +
          </button>
        </div>
      </div>

      {reportOpen && <WeeklyReport tasks={tasks} onClose={() => setReportOpen(false)} />}
    </>
  );
}
