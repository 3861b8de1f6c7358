import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  apiAddStep,
  apiCreateIdea,
  apiCreateTask,
  apiExportTasksMarkdown,
  apiUpdateStepTime,
} from '../../web/src/shared/commandClient';
import { isDone, statusDotClass, statusLabel, todayString } from '../../web/src/shared/status';
import { installHostBridge, quietConsole, rejectWith, type BridgeRecorder } from './hostBridge';

describe('command client', () => {
  let bridge: BridgeRecorder;
  beforeEach(() => {
    quietConsole();
    bridge = installHostBridge({ 'plugin:dialog|save': () => '/home/u/tasks.md' });
  });

  it('sends empty optional texts as null and keeps the others as given', async () => {
    await apiCreateTask({ title: '', start_time: '', end_time: '2026-03-10T18:00', description: '' });
    await apiAddStep('t1', { content: '打包' });
    await apiUpdateStepTime('t1', 's1', '', '');
    await apiCreateIdea({ title: 'i', content: '# x' });
    expect(bridge.calls).toEqual([
      { command: 'create_task', args: { title: '', startTime: null, endTime: '2026-03-10T18:00', description: null } },
      {
        command: 'add_step',
        args: { taskId: 't1', content: '打包', startTime: null, endTime: null, description: null, status: null },
      },
      { command: 'update_step_time', args: { taskId: 't1', stepId: 's1', startTime: '', endTime: '' } },
      { command: 'create_idea', args: { title: 'i', content: '# x' } },
    ]);
  });

  it('passes a command failure on to the caller unchanged', async () => {
    bridge.handle('add_step', rejectWith('Task not found'));
    await expect(apiAddStep('gone', { content: 'x' })).rejects.toBe('Task not found');
  });

  describe('export', () => {
    const zone = process.env.TZ;
    beforeEach(() => {
      process.env.TZ = 'Asia/Shanghai';
    });
    afterEach(() => {
      process.env.TZ = zone;
    });

    it('proposes a file name with the UTC date and writes the chosen path', async () => {
      // 00:30 on 2 January in Shanghai is still 1 January in UTC.
      await apiExportTasksMarkdown(new Date(Date.UTC(2026, 0, 1, 16, 30)));
      expect(bridge.calls).toEqual([
        {
          command: 'plugin:dialog|save',
          args: {
            options: { filters: [{ name: 'Markdown', extensions: ['md'] }], defaultPath: 'tasks_2026-01-01.md' },
          },
        },
        { command: 'save_tasks_as_markdown', args: { path: '/home/u/tasks.md' } },
      ]);
    });

    it('sends nothing more when the dialog is cancelled, and rejects when the write fails', async () => {
      bridge.handle('plugin:dialog|save', () => null);
      await apiExportTasksMarkdown();
      expect(bridge.commands()).toEqual(['plugin:dialog|save']);

      bridge.handle('plugin:dialog|save', () => '/ro/tasks.md');
      bridge.handle('save_tasks_as_markdown', rejectWith('Permission denied'));
      await expect(apiExportTasksMarkdown()).rejects.toBe('Permission denied');
    });
  });
});

describe('status helpers', () => {
  it.each([
    [undefined, '待处理', 'none', false],
    ['', '待处理', 'none', false],
    ['Pending', '待处理', 'none', false],
    ['InProgress', '进行中', 'in-progress', false],
    ['Completed', '已完成', 'completed', true],
    ['Skipped', '已跳过', 'skipped', true],
    ['toString', '待处理', 'none', false],
  ])('status %s', (status, label, dot, done) => {
    const record = { status };
    expect([statusLabel(record), statusDotClass(record), isDone(record)]).toEqual([label, dot, done]);
  });

  it('todayString is the local date with two-digit month and day', () => {
    expect(todayString(new Date(2026, 0, 5, 23, 59))).toBe('2026-01-05');
  });
});
