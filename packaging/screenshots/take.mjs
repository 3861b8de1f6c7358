// Takes panel.png, the metainfo's screenshot: the panel's task list with a few tasks of a working week.
// Run from the top folder after scripts/build:
//   tests/e2e/run-session.sh --compositor -- node packaging/screenshots/take.mjs build/pindle
import { execFile } from "node:child_process";
import { randomUUID } from "node:crypto";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { launch, openPage, waitFor, x } from "../../tests/e2e/harness.mjs";
import { localMinute } from "../../tests/e2e/task_data.mjs";

const run = promisify(execFile);
const stamp = "2025-06-02T08:00:00Z";
const at = (days, hour) => {
  const date = new Date();
  date.setDate(date.getDate() + days);
  date.setHours(hour, 0, 0, 0);
  return localMinute(date);
};
const step = (content, status, days, hour) => ({
  id: randomUUID(), content, status, created_at: stamp, start_time: at(days, hour), end_time: at(days, hour + 1),
  description: "", notification_enabled: null,
});
const task = (title, status, days, hour, description, steps = []) => ({
  id: randomUUID(), title, steps, status, created_at: stamp, updated_at: stamp, start_time: at(days, hour),
  end_time: at(days, hour + 8), description, notification_enabled: null,
});
const tasks = [
  task("准备季度总结报告", "InProgress", 0, 9, "整理本季度各项目的进展，列出风险和下季度的计划", [
    step("收集各组的数据", "Completed", 0, 9),
    step("写出初稿", "InProgress", 0, 14),
    step("与团队一起评审", "Pending", 1, 10),
  ]),
  task("预订出差的机票和酒店", "Pending", 1, 10, "下周三去上海参加客户会议"),
  task("更新产品路线图", "Pending", 2, 14, "", [step("汇总用户反馈", "Pending", 2, 14), step("排定优先级", "Pending", 3, 10)]),
  task("整理读书笔记", "Completed", -1, 20, "《深度工作》第三章"),
];

const app = await launch(process.argv[2], { files: { "data/pindle/tasks.json": JSON.stringify(tasks, null, 2) } });
try {
  const panel = await openPage(app.port, (url) => url === "pindle://localhost/panel.html");
  await waitFor(() => panel.evaluate(`document.body.innerText.includes(${JSON.stringify(tasks[0].title)})`));
  const [id] = await waitFor(() => x.windowsNamed("岚札 - 任务管理").then((ids) => ids.length && ids));
  await waitFor(() => panel.evaluate("document.fonts.status === 'loaded'"));
  // The list's entrance animation ends.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const file = fileURLToPath(new URL("panel.png", import.meta.url));
  await run("import", ["-window", String(id), "-strip", file]);
  console.log(file);
  panel.close();
} finally {
  await app.stop();
}
