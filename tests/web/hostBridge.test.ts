import { describe, expect, it } from 'vitest';
import { invoke, type CommandName } from '../../web/src/shared/bridge';
import { contractFault, installHostBridge } from './hostBridge';

describe('the stand-in bridge holds calls to the command map', () => {
  it.each([
    ['delete_task', { taskId: 't1' }, null],
    ['get_tasks', {}, null],
    ['create_task', { title: '开会', startTime: null }, null],
    ['show_panel', { floatballX: -20, floatballY: 0, tab: 'tasks', weeks: 3 }, null],
    ['save_attachment', { ideaId: 'i', fileData: [0, 255], fileName: 'a.png' }, null],
    ['plugin:dialog|save', {}, null],
    ['get_taks', {}, 'no command `get_taks` in the command map'],
    ['delete_task', { taskId: 't1', title: 'x' }, '`delete_task` takes no argument `title`'],
    ['get_tasks', { all: true }, '`get_tasks` takes no argument `all`'],
    ['delete_task', {}, '`delete_task` needs the argument `taskId`'],
    ['delete_task', { taskId: null }, '`delete_task` needs the argument `taskId`'],
    ['delete_task', { taskId: 5 }, 'argument `taskId` of `delete_task` is no string: 5'],
    ['create_task', { title: 'x', endTime: 1 }, 'argument `endTime` of `create_task` is no string?: 1'],
    [
      'show_panel',
      { floatballX: 1.5, floatballY: 0, tab: 't', weeks: 3 },
      'argument `floatballX` of `show_panel` is no integer: 1.5',
    ],
    [
      'save_attachment',
      { ideaId: 'i', fileData: [256], fileName: 'a' },
      'argument `fileData` of `save_attachment` is no bytes: [256]',
    ],
    [
      'update_idea_tags',
      { ideaId: 'i', tags: ['a', 1] },
      'argument `tags` of `update_idea_tags` is no strings: ["a",1]',
    ],
    ['save_app_settings', { settings: [] }, 'argument `settings` of `save_app_settings` is no object: []'],
  ])('%s %j', (command, args, fault) => {
    expect(contractFault(command, args)).toBe(fault);
  });

  it('refuses a handler for a command the map has not', () => {
    expect(() => installHostBridge({ ['get_taks' as CommandName]: () => [] })).toThrow(
      'no command `get_taks` in the command map to handle',
    );
    expect(() => installHostBridge().handle('get_idea' as CommandName, () => [])).toThrow('`get_idea`');
  });

  // The stub rejects the call, and the test fails after it even though the page swallowed the rejection.
  it.fails('fails the test of a page that swallows the rejection of a call outside the map', async () => {
    const bridge = installHostBridge();
    await invoke('delete_task', { taskId: 7 } as never).catch(() => undefined);
    expect(bridge.calls).toEqual([]);
  });
});
