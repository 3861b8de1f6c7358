// Small task and idea records for the tests; start and end times are local texts as the pages store them.
import type { Idea, Step, Task } from '../../web/src/shared/types';

const pad = (n: number) => String(n).padStart(2, '0');

export function localText(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}T${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

export function minutesFromNow(minutes: number): string {
  return localText(new Date(Date.now() + minutes * 60000));
}

export function makeStep(fields: Partial<Step> & Pick<Step, 'id'>): Step {
  return {
    content: `step ${fields.id}`,
    status: 'Pending',
    created_at: '2026-01-01T00:00:00Z',
    start_time: '2025-01-01T09:00',
    end_time: '2025-01-01T18:00',
    description: '',
    notification_enabled: null,
    ...fields,
  };
}

export function makeTask(fields: Partial<Task> & Pick<Task, 'id'>): Task {
  return {
    title: `task ${fields.id}`,
    steps: [],
    status: 'Pending',
    created_at: '2026-01-01T00:00:00Z',
    updated_at: '2026-01-01T00:00:00Z',
    start_time: '2025-01-01T09:00',
    end_time: '2025-01-01T18:00',
    description: '',
    notification_enabled: null,
    ...fields,
  };
}

export function makeIdea(fields: Partial<Idea> & Pick<Idea, 'id'>): Idea {
  return {
    title: `idea ${fields.id}`,
    content: `content ${fields.id}`,
    status: 'Pending',
    tags: [],
    attachments: [],
    created_at: '2026-01-01T00:00:00Z',
    updated_at: '2026-01-01T00:00:00Z',
    ...fields,
  };
}
