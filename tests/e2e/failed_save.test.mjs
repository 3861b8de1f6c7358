// A change whose save fails, in the real program: tasks.json turned into a folder, so that the write's
// rename onto it fails. The program keeps the change in memory; the tasks view then shows what the
// program holds, and the alert says that the save failed.
import assert from "node:assert/strict";
import { mkdirSync, renameSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";
import { fileText, taskList } from "./task_data.mjs";

const program = process.env.E2E_PINDLE;
const starting = { timeout: 30000 };
// Two steps done, three open; the task in progress, shown by default.
const [task] = taskList(1);

describe("a change whose save fails", () => {
  let app;
  let panel;
  let panelId;

  // A real click on the index-th element matching `selector` (and holding `text`, when given).
  const press = async (selector, { index = 0, text } = {}) => {
    const [dx, dy] = await waitFor(
      () =>
        panel.evaluate(`(() => {
          const all = [...document.querySelectorAll(${JSON.stringify(selector)})]
            .filter((e) => ${JSON.stringify(text ?? "")} === "" || e.textContent.includes(${JSON.stringify(text ?? "")}));
          const r = all[${index}]?.getBoundingClientRect();
          return r && r.width > 0 ? [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)] : null;
        })()`),
      { what: `${selector} ${text ?? ""} [${index}] on the panel` },
    );
    await x.click(panelId, dx, dy);
  };
  const shownStatuses = () => panel.evaluate("[...document.querySelectorAll('.task-card .step')].map((s) => s.classList[1])");
  const heldStatuses = async () => {
    const [held] = await panel.evaluate("hostBridge.invoke('get_tasks')");
    return held.steps.map((step) => step.status.toLowerCase());
  };

  before(async () => {
    app = await launch(program, { files: { "data/pindle/tasks.json": fileText([task]) } });
    panel = await openPage(app.port, (url) => url === "pindle://localhost/panel.html", starting);
    panelId = await onlyWindowNamed("岚札 - 任务管理", starting);
    // Each alert's text, and still the real message dialog.
    await panel.evaluate(`(() => {
      const alert = window.alert;
      window.alerts = [];
      window.alert = (text) => { window.alerts.push(String(text)); alert(text); };
    })()`);
  });
  after(async () => {
    panel?.close();
    await app?.stop();
  });

  test("a step marked done stays done on the card, and the alert says the save failed", async () => {
    await waitFor(async () => (await shownStatuses()).length === 5, { what: "the task's five steps on its card" });
    const file = path.join(app.dirs.data, "pindle", "tasks.json");
    renameSync(file, `${file}.kept`);
    mkdirSync(file);

    await press(".task-card .step .step-checkbox", { index: 2 });
    await press(".status-menu .status-option", { text: "已完成" });
    await waitFor(() => panel.evaluate("window.alerts.length > 0"), { what: "the alert" });
    const held = await heldStatuses();
    assert.equal(held[2], "completed", "the program keeps the change");
    await waitFor(async () => JSON.stringify(await shownStatuses()) === JSON.stringify(held), {
      what: `the card showing ${held.join(", ")}`,
    }).catch(async (error) => {
      throw new Error(`${error.message}: it shows ${(await shownStatuses()).join(", ")}`);
    });
    const [alerted] = await panel.evaluate("window.alerts");
    assert.match(alerted, /^保存失败：/);
  });
});
