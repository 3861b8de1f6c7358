// By hand, after a build: the time from a real click on the calendar tab to the first frame painted
// with the calendar and all its tasks, with 1,000 tasks in the three shown weeks. Runs the program whose
// holiday source is local, in a network of its own (measure-calendar.sh does both):
//   own-network.sh run-session.sh --wm -- node tests/e2e/measure-calendar.mjs <program> [runs]
// Measured in the page: from the click's arrival in the page to the second animation frame after the
// last task item is in the document (the first frame that shows it has then been painted).
import { launch, openPage, waitFor, x } from "./harness.mjs";

const [program, runsText = "5"] = process.argv.slice(2);
if (!program) {
  console.error("usage: node measure-calendar.mjs <program> [runs]");
  process.exit(2);
}
const runs = Number(runsText);
const TASKS = 1000;

const two = (n) => String(n).padStart(2, "0");
const now = new Date();
// The three shown weeks begin on the Monday of the week before this one.
const firstDay = new Date(now.getFullYear(), now.getMonth(), now.getDate() - ((now.getDay() + 6) % 7) - 7);
const statuses = ["Pending", "InProgress", "Completed", "Skipped"];
const created = "2025-06-01T08:00:00Z";
const tasks = Array.from({ length: TASKS }, (_, i) => {
  const day = new Date(firstDay.getFullYear(), firstDay.getMonth(), firstDay.getDate() + (i % 21));
  const date = `${day.getFullYear()}-${two(day.getMonth() + 1)}-${two(day.getDate())}`;
  const time = `${two(8 + (i % 10))}:${two((i * 7) % 60)}`;
  return {
    id: `t-${i}`, title: `任务 ${i}`, status: statuses[i % 4], created_at: created, updated_at: created,
    start_time: `${date}T${time}`, end_time: `${date}T20:00`, description: i % 3 ? "" : "说明",
    notification_enabled: null,
    steps: i % 5 ? [] : [{ id: `s-${i}`, content: "步骤", status: "Pending", created_at: created,
      start_time: "", end_time: "", description: "", notification_enabled: null }],
  };
});

const app = await launch(program, {
  files: {
    "data/pindle/tasks.json": JSON.stringify(tasks),
    "data/pindle/settings.json": JSON.stringify({ active_tab: "tasks", calendar_weeks: 3 }),
  },
});
try {
  const panel = await openPage(app.port, (url) => url === "pindle://localhost/panel.html", { timeout: 60000 });
  const [panelId] = await waitFor(() => x.windowsNamed("岚札 - 任务管理").then((ids) => ids.length > 0 && ids), {
    timeout: 30000, what: "the panel window",
  });
  const tabAt = (index) => panel.evaluate(`(() => {
    const box = document.querySelectorAll('.tab-btn')[${index}].getBoundingClientRect();
    return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
  })()`);
  // Armed before each click: resolves with the milliseconds from the click to the painted calendar.
  const arm = `window.__calendarShown = new Promise((done) => {
    document.addEventListener('click', (event) => {
      // The handler's own clock: the event's time stamp runs on another one in this engine.
      const clicked = performance.now();
      const check = () => {
        if (document.querySelectorAll('.cal-task-item').length < ${TASKS}) return requestAnimationFrame(check);
        requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - clicked)));
      };
      check();
    }, { capture: true, once: true });
  }); true`;
  const results = [];
  for (let run = 0; run < runs; run++) {
    await waitFor(() => panel.evaluate("document.querySelector('.tab-btn.active')?.textContent === '📋待办'"));
    // The tasks view has settled: its list is in before the switch.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await panel.evaluate(arm);
    const [cx, cy] = await tabAt(1);
    await x.click(panelId, cx, cy);
    results.push(await panel.evaluate("window.__calendarShown"));
    const [tx, ty] = await tabAt(0);
    await x.click(panelId, tx, ty);
  }
  const sorted = [...results].sort((a, b) => a - b);
  console.log(`tab click to calendar painted, ${TASKS} tasks in 3 weeks, ${runs} runs (ms):`,
    results.map((ms) => ms.toFixed(1)).join(" "));
  console.log(`median ${sorted[Math.floor(runs / 2)].toFixed(1)} ms, best ${sorted[0].toFixed(1)} ms`);
  panel.close();
} finally {
  await app.stop();
}
