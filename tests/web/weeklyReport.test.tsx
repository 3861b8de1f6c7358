import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { WeeklyReport } from '../../web/src/panel/views/tasks/WeeklyReport';
import type { Task } from '../../web/src/shared/types';
import { makeStep, makeTask } from './fixtures';
import { quietConsole } from './hostBridge';

const zone = process.env.TZ;
// Wednesday 11 March 2026, 10:00 in Shanghai; its week runs from Monday the 9th to Sunday the 15th.
const WEDNESDAY = new Date('2026-03-11T10:00:00+08:00');

describe('weekly report', () => {
  let writeText: ReturnType<typeof vi.fn>;
  let onClose: ReturnType<typeof vi.fn>;

  beforeAll(() => {
    process.env.TZ = 'Asia/Shanghai';
  });
  afterAll(() => {
    process.env.TZ = zone;
  });
  beforeEach(() => {
    vi.useFakeTimers({ now: WEDNESDAY });
    quietConsole();
    writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    onClose = vi.fn();
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  const show = (tasks: Task[]) => render(<WeeklyReport tasks={tasks} onClose={onClose} />);
  const click = (element: Element) => act(async () => void fireEvent.click(element));
  const button = (text: string) => screen.getByText(text, { selector: 'button' });
  const range = () => document.querySelector('.week-range')?.textContent;
  const stats = () => [...document.querySelectorAll('.week-stat-num')].map((n) => Number(n.textContent));
  const copied = async () => {
    await click(document.querySelector('.copy-btn')!);
    return writeText.mock.calls.at(-1)?.[0] as string;
  };

  it.each([
    ['a Sunday', '2026-03-15T23:30:00+08:00', '2026-03-09 ~ 2026-03-15'],
    ['a Monday', '2026-03-16T00:10:00+08:00', '2026-03-16 ~ 2026-03-22'],
    ['a Wednesday', '2026-03-11T10:00:00+08:00', '2026-03-09 ~ 2026-03-15'],
    ['a Sunday that ends a month', '2026-03-01T12:00:00+08:00', '2026-02-23 ~ 2026-03-01'],
  ])('on %s shows the week from its Monday to its Sunday', (_day, now, shown) => {
    vi.setSystemTime(new Date(now));
    show([]);
    expect(range()).toBe(shown);
  });

  it('selects by the start date from Monday 00:00 to Sunday 23:59, in stored order', async () => {
    const tasks = [
      makeTask({ id: 'sun', title: '周日', start_time: '2026-03-15T23:59' }),
      makeTask({ id: 'next', title: '下周一', start_time: '2026-03-16T00:00' }),
      makeTask({ id: 'mon', title: '周一', start_time: '2026-03-09T00:00', end_time: '2026-04-01T00:00' }),
      makeTask({ id: 'before', title: '上周日', start_time: '2026-03-08T23:59' }),
      makeTask({ id: 'date', title: '只有日期', start_time: '2026-03-12' }),
    ];
    show(tasks);
    expect([...document.querySelectorAll('.week-task-title')].map((t) => t.textContent)).toEqual([
      '周日',
      '周一',
      '只有日期',
    ]);
  });

  it('counts done tasks by their steps and copies the text byte for byte', async () => {
    const tasks = [
      makeTask({
        id: 'a',
        title: '发布',
        status: 'Pending',
        description: '第一行\n第二行',
        start_time: '2026-03-10T09:00',
        steps: [
          makeStep({ id: 'a1', content: '打包', status: 'Completed' }),
          makeStep({ id: 'a2', content: '回滚预案', status: 'Skipped' }),
          makeStep({ id: 'a3', content: '上线', status: 'Completed' }),
        ],
      }),
      makeTask({ id: 'b', title: '无步骤但已完成', status: 'Completed', start_time: '2026-03-11T09:00' }),
      makeTask({
        id: 'c',
        title: '只有跳过',
        start_time: '2026-03-12T09:00',
        steps: [makeStep({ id: 'c1', content: '算了', status: 'Skipped' })],
      }),
      makeTask({
        id: 'd',
        title: '进行中',
        start_time: '2026-03-13T09:00',
        steps: [
          makeStep({ id: 'd1', content: '写', status: 'InProgress' }),
          makeStep({ id: 'd2', content: '审', status: 'Pending' }),
        ],
      }),
    ];
    show(tasks);
    expect(stats()).toEqual([4, 2, 6, 2]);
    const badges = [...document.querySelectorAll('.week-task-item')].map((item) =>
      [...item.querySelectorAll('.week-step-badge')].map((b) => `${b.className}|${b.textContent}`),
    );
    expect(badges).toEqual([
      ['week-step-badge completed|✓ 打包', 'week-step-badge completed|✓ 上线'],
      ['week-step-badge|无步骤'],
      ['week-step-badge|无步骤'],
      ['week-step-badge inprogress|▶ 写', 'week-step-badge pending|○ 审'],
    ]);
    expect(await copied()).toBe(
      '# 2026-03-09 ~ 2026-03-15 周报告\n' +
        '\n' +
        '## 统计\n' +
        '- 任务总数: 4\n' +
        '- 已完成任务: 2\n' +
        '- 步骤总数: 6\n' +
        '- 已完成步骤: 2\n' +
        '\n' +
        '## 任务详情\n' +
        '### 发布\n' +
        '第一行\n第二行\n' +
        '- ✓ 打包\n' +
        '- ✓ 上线\n' +
        '\n' +
        '### 无步骤但已完成\n' +
        '\n' +
        '### 只有跳过\n' +
        '\n' +
        '### 进行中\n' +
        '- ▶ 写\n' +
        '- ○ 审\n' +
        '\n',
    );
  });

  it('a week without tasks copies the heading, the zero counts and the details heading', async () => {
    show([]);
    expect(screen.getByText('该周期内暂无任务')).toBeTruthy();
    expect(await copied()).toBe(
      '# 2026-03-09 ~ 2026-03-15 周报告\n\n## 统计\n- 任务总数: 0\n- 已完成任务: 0\n- 步骤总数: 0\n- 已完成步骤: 0\n\n## 任务详情\n',
    );
  });

  it('custom dates start as today and six days on; a start after the end selects nothing', async () => {
    show([makeTask({ id: 'a', start_time: '2026-03-12T09:00' })]);
    await click(button('自定义'));
    const [start, end] = [...document.querySelectorAll('.custom-range input')] as HTMLInputElement[];
    expect([start!.value, end!.value]).toEqual(['2026-03-11', '2026-03-17']);
    expect(stats()).toEqual([1, 0, 0, 0]);
    await act(async () => void fireEvent.change(start!, { target: { value: '2026-03-20' } }));
    expect(range()).toBe('2026-03-20 ~ 2026-03-17');
    expect(stats()).toEqual([0, 0, 0, 0]);
    expect(screen.getByText('该周期内暂无任务')).toBeTruthy();
  });

  it('the arrows move by weeks, and 本周 goes back to the current week', async () => {
    show([]);
    for (let i = 0; i < 3; i += 1) await click(button('◀'));
    expect(range()).toBe('2026-02-16 ~ 2026-02-22');
    await click(button('自定义'));
    expect(button('自定义').className).toBe('active');
    await click(button('本周'));
    expect(button('本周').className).toBe('active');
    expect(range()).toBe('2026-03-09 ~ 2026-03-15');
    await click(button('▶'));
    expect(range()).toBe('2026-03-16 ~ 2026-03-22');
  });

  it('confirms a copy for two seconds, and says so when the clipboard refuses it', async () => {
    show([]);
    await copied();
    expect(document.querySelector('.copy-btn')?.textContent).toBe('✅ 已复制');
    await act(() => vi.advanceTimersByTimeAsync(1999));
    expect(document.querySelector('.copy-btn')?.textContent).toBe('✅ 已复制');
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(document.querySelector('.copy-btn')?.textContent).toBe('📋 复制报告');

    writeText.mockRejectedValue(new DOMException('denied', 'NotAllowedError'));
    await copied();
    expect(document.querySelector('.copy-btn')?.textContent).toBe('❌ 复制失败');
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(document.querySelector('.copy-btn')?.textContent).toBe('📋 复制报告');
  });

  it('closes from the backdrop, 关闭 and Escape, not from a click in the box', async () => {
    show([]);
    await click(document.querySelector('.weekly-report-modal')!);
    expect(onClose).not.toHaveBeenCalled();
    await click(document.querySelector('.weekly-report-overlay')!);
    await click(button('关闭'));
    expect(document.querySelector('.weekly-report-modal')?.contains(document.activeElement)).toBe(true);
    await act(async () => void fireEvent.keyDown(document.activeElement!, { key: 'Escape' }));
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});
