// Task lists of a heavy user's size for the measurements, in the data file's own layout: `count` tasks
// of five steps each, about 1.9 kB per task, Chinese titles and contents, UUIDs and time stamps with
// fraction digits as the program writes them.
import { randomUUID } from "node:crypto";

const two = (n) => String(n).padStart(2, "0");

// Local "YYYY-MM-DDTHH:MM", the form the pages store start times in.
export function localMinute(date) {
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}T${two(date.getHours())}:${two(date.getMinutes())}`;
}

// `startOf(index)` gives each task's start (its steps start with it); the default is long past, so that
// nothing is due.
export function taskList(count, { startOf = () => "2025-01-01T09:00" } = {}) {
  const stamp = "2025-06-01T08:00:00.123456789Z";
  const tasks = [];
  for (let t = 0; t < count; ++t) {
    const start = startOf(t);
    const steps = [];
    for (let s = 0; s < 5; ++s) {
      steps.push({
        id: randomUUID(),
        content: `第 ${s + 1} 步 ${t}`,
        status: s < 2 ? "Completed" : "Pending",
        created_at: stamp,
        start_time: start,
        end_time: "2025-01-01T18:00",
        description: "",
        notification_enabled: null,
      });
    }
    tasks.push({
      id: randomUUID(),
      title: `任务 ${t}: 准备季度总结报告`,
      steps,
      status: "InProgress",
      created_at: stamp,
      updated_at: stamp,
      start_time: start,
      end_time: "2025-01-01T18:00",
      description: "整理本季度各项目的进展, 列出风险和下季度的计划",
      notification_enabled: null,
    });
  }
  return tasks;
}

// The data file's text: two spaces per level, no final line break.
export const fileText = (tasks) => JSON.stringify(tasks, null, 2);
