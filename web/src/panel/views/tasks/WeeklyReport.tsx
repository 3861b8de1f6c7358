import { useEffect, useRef, useState } from 'react';
import { useDialog } from '../../../shared/dialog';
import { statusMarks, todayString } from '../../../shared/status';
import type { Task } from '../../../shared/types';
import { addDays, listedSteps, reportCounts, reportMarkdown, tasksInRange, weekRange } from './weeklyReport';

export interface WeeklyReportProps {
  tasks: Task[];
  onClose: () => void;
}

type CopyState = 'idle' | 'copied' | 'failed';
const COPY_TEXT: Record<CopyState, string> = { idle: '📋 复制报告', copied: '✅ 已复制', failed: '❌ 复制失败' };
export const COPY_SHOWN_MS = 2000;

async function writeClipboard(text: string): Promise<void> {
  if (!navigator.clipboard) throw new Error('no clipboard');
  await navigator.clipboard.writeText(text);
}

export function WeeklyReport({ tasks, onClose }: WeeklyReportProps) {
  const [custom, setCustom] = useState(false);
  const [weekOffset, setWeekOffset] = useState(0);
  const [customStart, setCustomStart] = useState(() => todayString());
  const [customEnd, setCustomEnd] = useState(() => addDays(todayString(), 6));
  const [copy, setCopy] = useState<CopyState>('idle');
  const copyTimer = useRef<ReturnType<typeof setTimeout>>();
  const box = useDialog({ onEscape: onClose });

  useEffect(() => () => clearTimeout(copyTimer.current), []);

  const range = custom ? { start: customStart, end: customEnd } : weekRange(new Date(), weekOffset);
  const selected = tasksInRange(tasks, range);
  const counts = reportCounts(selected);

  const showCopy = (state: CopyState) => {
    setCopy(state);
    clearTimeout(copyTimer.current);
    copyTimer.current = setTimeout(() => setCopy('idle'), COPY_SHOWN_MS);
  };
  const copyReport = () => {
    writeClipboard(reportMarkdown(range, selected)).then(
      () => showCopy('copied'),
      (error) => {
        console.error('Failed to copy the report:', error);
        showCopy('failed');
      },
    );
  };

  const customFields: [string, string, (value: string) => void][] = [
    ['开始', customStart, setCustomStart],
    ['结束', customEnd, setCustomEnd],
  ];
  const stats: [number, string][] = [
    [counts.tasks, '任务'],
    [counts.doneTasks, '已完成'],
    [counts.steps, '步骤'],
    [counts.doneSteps, '已完成的步骤'],
  ];

  return (
    <div className="weekly-report-overlay" onClick={onClose}>
      <div className="weekly-report-modal" {...box} onClick={(event) => event.stopPropagation()}>
        <h3>📊 周报告</h3>
        <div className="weekly-report-content">
          <div className="week-header-row">
            <div className="week-nav">
              <button onClick={() => setWeekOffset((offset) => offset - 1)}>◀</button>
              <span className="week-range">
                {range.start} ~ {range.end}
              </span>
              <button onClick={() => setWeekOffset((offset) => offset + 1)}>▶</button>
            </div>
            <div className="week-mode-btns">
              <button
                className={custom ? undefined : 'active'}
                onClick={() => {
                  // Back to the week of today, whichever week was shown last.
                  setCustom(false);
                  setWeekOffset(0);
                }}
              >
                本周
              </button>
              <button className={custom ? 'active' : undefined} onClick={() => setCustom(true)}>
                自定义
              </button>
            </div>
          </div>
          {custom && (
            <div className="custom-range">
              {customFields.map(([label, value, onChange]) => (
                <div className="custom-range-item" key={label}>
                  <label>{label}</label>
                  <input
                    type="date"
                    aria-label={label}
                    value={value}
                    onChange={(event) => onChange(event.target.value)}
                  />
                </div>
              ))}
            </div>
          )}
          <div className="week-stats">
            {stats.map(([value, label]) => (
              <div className="week-stat-item" key={label}>
                <span className="week-stat-num">{value}</span>
                <span className="week-stat-label">{label}</span>
              </div>
            ))}
          </div>
          <div className="week-task-list">
            {selected.length === 0 ? (
              <div className="week-empty">该周期内暂无任务</div>
            ) : (
              selected.map((task) => {
                const steps = listedSteps(task);
                return (
                  <div className="week-task-item" key={task.id}>
                    <div className="week-task-title">{task.title}</div>
                    <div className="week-task-steps">
                      {steps.length === 0 ? (
                        <span className="week-step-badge">无步骤</span>
                      ) : (
                        steps.map((step) => (
                          <span className={`week-step-badge ${step.status.toLowerCase()}`} key={step.id}>
                            {statusMarks[step.status]} {step.content}
                          </span>
                        ))
                      )}
                    </div>
                  </div>
                );
              })
            )}
          </div>
        </div>
        <div className="modal-actions">
          <button className="copy-btn" onClick={copyReport}>
            {COPY_TEXT[copy]}
          </button>
          <button className="confirm-btn" onClick={onClose}>
            关闭
          </button>
        </div>
      </div>
    </div>
  );
}
