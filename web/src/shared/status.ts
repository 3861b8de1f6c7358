// Status marks, labels and the small date helpers the task and calendar views share.
import type { TaskStatus } from './types';

export const statusMarks: Record<TaskStatus, string> = {
  Pending: '○',
  InProgress: '▶',
  Completed: '✓',
  Skipped: '✕',
};

export const statusLabels: Record<TaskStatus, string> = {
  Pending: '待处理',
  InProgress: '进行中',
  Completed: '已完成',
  Skipped: '已跳过',
};

// The status menus' entries, in their order; they say 跳过 where the labels say 已跳过.
export const statusMenuEntries: readonly { status: TaskStatus; label: string }[] = [
  { status: 'InProgress', label: '进行中' },
  { status: 'Completed', label: '已完成' },
  { status: 'Skipped', label: '跳过' },
  { status: 'Pending', label: '待处理' },
];

interface HasStatus {
  status?: string | null;
}

const statusDotClasses: Record<TaskStatus, string> = {
  Pending: 'none',
  InProgress: 'in-progress',
  Completed: 'completed',
  Skipped: 'skipped',
};

// A missing or unknown status reads as Pending.
function knownStatus(record?: HasStatus | null): TaskStatus {
  const status = record?.status;
  return status && Object.prototype.hasOwnProperty.call(statusLabels, status) ? (status as TaskStatus) : 'Pending';
}

export function statusLabel(record?: HasStatus | null): string {
  return statusLabels[knownStatus(record)];
}

export function statusDotClass(record?: HasStatus | null): string {
  return statusDotClasses[knownStatus(record)];
}

export function isDone(record?: HasStatus | null): boolean {
  return record?.status === 'Completed' || record?.status === 'Skipped';
}

const twoDigits = (n: number) => String(n).padStart(2, '0');

export function todayString(now: Date = new Date()): string {
  return `${now.getFullYear()}-${twoDigits(now.getMonth() + 1)}-${twoDigits(now.getDate())}`;
}

export function utcDateString(now: Date = new Date()): string {
  return `${now.getUTCFullYear()}-${twoDigits(now.getUTCMonth() + 1)}-${twoDigits(now.getUTCDate())}`;
}

export function autoGrow(element?: HTMLElement | null): void {
  if (!element) return;
  element.style.height = 'auto';
  element.style.height = `${element.scrollHeight}px`;
}
