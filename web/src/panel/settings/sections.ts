// What the settings dialog shows: its side bar and, per section, the boxes of controls.
import type { PageSettings } from '../../shared/types';

export type SectionKey = 'global' | 'tasks' | 'ideas' | 'feedback' | 'about';

export const SETTINGS_SECTIONS: readonly { key: SectionKey; label: string; icon: string }[] = [
  { key: 'global', label: '全局', icon: '🌐' },
  { key: 'tasks', label: '任务', icon: '📋' },
  { key: 'ideas', label: '想法', icon: '💡' },
  { key: 'feedback', label: '反馈', icon: '💬' },
  { key: 'about', label: '关于', icon: 'ℹ️' },
];

type KeysOfType<T> = {
  [K in keyof PageSettings]-?: NonNullable<PageSettings[K]> extends T ? K : never;
}[keyof PageSettings];
export type SwitchKey = KeysOfType<boolean>;
export type ListKey = KeysOfType<number[]>;
export type ChoiceKey = 'theme_mode' | 'notification_duration' | 'calendar_weeks' | KeysOfType<string>;

export interface Option {
  value: string | number;
  text: string;
}

export type Control =
  | { kind: 'switch'; key: SwitchKey; label: string }
  | { kind: 'choice'; key: ChoiceKey; label: string; options: Option[]; vertical?: boolean }
  | { kind: 'radio'; key: ChoiceKey; name: string; options: Option[] }
  | { kind: 'multi'; key: ListKey; label: string; options: Option[] };

// The settings the dialog shows, in the order it reads them when it opens.
export const DIALOG_SETTINGS = [
  'theme_mode',
  'show_completed',
  'calendar_weeks',
  'calendar_sort_order',
  'calendar_completed_last',
  'expand_all_tasks',
  'ideas_view_mode',
  'ideas_sort_by',
  'ideas_sort_order',
  'ideas_completed_last',
  'task_title_strikethrough',
  'step_strikethrough',
  'calendar_task_strikethrough',
  'calendar_step_strikethrough',
  'notification_enabled',
  'notification_duration',
  'reminder_before_task',
  'reminder_before_step',
] as const satisfies readonly (keyof PageSettings)[];

export type DialogSetting = (typeof DIALOG_SETTINGS)[number];
export type DialogValues = { [K in DialogSetting]?: PageSettings[K] };

export interface Group {
  title: string;
  controls: Control[];
}

const leadTimes: Option[] = [5, 10, 15, 30].map((minutes) => ({ value: minutes, text: `${minutes}分钟` }));
const order: Option[] = [
  { value: 'asc', text: '升序' },
  { value: 'desc', text: '降序' },
];

// Each inner list is one box; each group in it a sub-heading with its controls.
export const SECTION_BOXES: Record<'global' | 'tasks' | 'ideas', Group[][]> = {
  global: [
    [
      {
        title: '主题模式',
        controls: [
          {
            kind: 'radio',
            key: 'theme_mode',
            name: 'theme',
            options: [
              { value: 'light', text: '浅色' },
              { value: 'dark', text: '深色' },
              { value: 'system', text: '跟随系统' },
            ],
          },
        ],
      },
    ],
  ],
  tasks: [
    [
      {
        title: '显示设置',
        controls: [
          { kind: 'switch', key: 'show_completed', label: '显示已完成任务' },
          { kind: 'switch', key: 'expand_all_tasks', label: '展开所有任务' },
          { kind: 'switch', key: 'task_title_strikethrough', label: '已完成任务标题添加删除线' },
          { kind: 'switch', key: 'step_strikethrough', label: '已完成步骤添加删除线' },
        ],
      },
    ],
    [
      {
        title: '通知设置',
        controls: [
          { kind: 'switch', key: 'notification_enabled', label: '全局通知开关' },
          {
            kind: 'choice',
            key: 'notification_duration',
            label: '通知显示时长',
            options: [5, 10, 15].map((seconds) => ({ value: seconds, text: `${seconds}秒` })),
          },
          { kind: 'multi', key: 'reminder_before_task', label: '任务提前提醒', options: leadTimes },
          { kind: 'multi', key: 'reminder_before_step', label: '步骤提前提醒', options: leadTimes },
        ],
      },
    ],
    [
      {
        title: '日历显示',
        controls: [
          {
            kind: 'choice',
            key: 'calendar_weeks',
            label: '日历周数',
            options: [1, 2, 3, 4].map((weeks) => ({ value: weeks, text: String(weeks) })),
          },
          { kind: 'choice', key: 'calendar_sort_order', label: '排序方式', options: order },
          { kind: 'switch', key: 'calendar_completed_last', label: '已完成任务排最后' },
          { kind: 'switch', key: 'calendar_task_strikethrough', label: '日历格子已完成任务添加删除线' },
          { kind: 'switch', key: 'calendar_step_strikethrough', label: '日历已完成步骤添加删除线' },
        ],
      },
    ],
  ],
  ideas: [
    [
      {
        title: '视图设置',
        controls: [
          {
            kind: 'choice',
            key: 'ideas_view_mode',
            label: '视图选择',
            options: [
              { value: 'grid', text: '宫格视图' },
              { value: 'list', text: '列表视图' },
            ],
          },
        ],
      },
      {
        title: '排序设置',
        controls: [
          {
            kind: 'choice',
            key: 'ideas_sort_by',
            label: '排序字段',
            vertical: true,
            options: [
              { value: 'updated_at', text: '按更新时间' },
              { value: 'created_at', text: '按创建时间' },
              { value: 'content', text: '按内容' },
            ],
          },
          { kind: 'choice', key: 'ideas_sort_order', label: '排序顺序', options: order },
          { kind: 'switch', key: 'ideas_completed_last', label: '已实现/已归档放最后' },
        ],
      },
    ],
  ],
};
