// Page-side copies of the native records, field for field, as the commands answer them.

export type TaskStatus = 'Pending' | 'InProgress' | 'Completed' | 'Skipped';
export type StepStatus = TaskStatus;
export type IdeaStatus = 'Pending' | 'Archived' | 'Implemented';

export interface Step {
  id: string;
  content: string;
  status: StepStatus;
  created_at: string;
  start_time: string;
  end_time: string;
  description: string;
  notification_enabled: boolean | null;
}

export interface Task {
  id: string;
  title: string;
  steps: Step[];
  status: TaskStatus;
  created_at: string;
  updated_at: string;
  start_time: string;
  end_time: string;
  description: string;
  notification_enabled: boolean | null;
}

export interface Idea {
  id: string;
  title: string;
  content: string;
  status: IdeaStatus;
  tags: string[];
  attachments: string[];
  created_at: string;
  updated_at: string;
}

export type TabKey = 'tasks' | 'calendar' | 'ideas';

// The native settings record, in its field order.
export interface AppSettings {
  active_tab: string;
  show_completed: boolean;
  calendar_weeks: number;
  collapsed_tasks: string[];
  expand_all_tasks: boolean;
  calendar_sort_order: string;
  calendar_completed_last: boolean;
  ideas_view_mode: string;
  ideas_sort_by: string;
  ideas_sort_order: string;
  theme_mode: string;
  task_title_strikethrough: boolean;
  step_strikethrough: boolean;
  calendar_task_strikethrough: boolean;
  calendar_step_strikethrough: boolean;
  notification_enabled: boolean;
  notification_duration: number;
  reminder_before_task: number[];
  reminder_before_step: number[];
}

// The pages keep one key more, which the native record drops on save.
export interface PageSettings extends AppSettings {
  ideas_completed_last?: boolean;
}

export interface BackupFile {
  filename: string;
  file_type: string;
  created_at: string;
  size: number;
}

// Whether the task and idea files exist, then each one's backups, newest first.
export type BackupStatus = [boolean, boolean, BackupFile[], BackupFile[]];

export interface RecoveryStatus {
  tasks_missing: boolean;
  ideas_missing: boolean;
  tasks_backup_available: boolean;
  ideas_backup_available: boolean;
}
