// One program per data folder: a second start shows the running program's panel and ends, with a
// session bus and without one; a program killed leaves no lock behind.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const starting = { timeout: 30000 };
const BALL = "岚札";
const PANEL = "岚札 - 任务管理";
const isPage = (name) => (url) => url === `pindle://localhost/${name}`;

// The second start's exit, which comes before it opens anything; a start that runs on is an error.
async function ended(app) {
  // Unreferenced, so that the limit does not keep the test process alive once the start has ended.
  const status = await Promise.race([app.exited, sleep(30000, null, { ref: false })]);
  if (!status) throw new Error(`the second start still runs; its output: ${app.stdout()}${app.stderr()}`);
  return status;
}

const storedTitles = (app) =>
  JSON.parse(readFileSync(path.join(app.dirs.data, "pindle", "tasks.json"), "utf8")).map((task) => task.title);

describe("a program running on a data folder", () => {
  let first;
  let panel;
  let panelId;

  before(async () => {
    first = await launch(program);
    panel = await openPage(first.port, isPage("panel.html"), starting);
    panelId = await onlyWindowNamed(PANEL, starting);
    await panel.evaluate("hostBridge.invoke('create_task', { title: '第一次启动的任务' })");
  });
  after(async () => {
    panel?.close();
    await first?.stop();
  });

  const hidePanel = async () => {
    await panel.evaluate("hostBridge.invoke('hide_panel')");
    await waitFor(async () => !(await x.geometry(panelId)).viewable, { what: "the panel hidden" });
  };

  test("a second start shows the first's panel, says so in one line and ends with 0; the work lands in one file", async () => {
    await hidePanel();
    const second = await launch(program, { sharing: first });
    try {
      const { code } = await ended(second);
      assert.equal(code, 0);
      const lines = second.stdout().split("\n").filter(Boolean);
      assert.equal(lines.length, 1, second.stdout());
      const folder = path.join(first.dirs.data, "pindle");
      assert.match(lines[0], /^\[[\d-]+ [\d:]+\] \[INFO\] /);
      assert.ok(lines[0].endsWith(`岚札已在运行，已打开它的面板（数据文件夹 ${folder}）`), lines[0]);
    } finally {
      await second.stop();
    }
    await waitFor(async () => (await x.geometry(panelId)).viewable, { what: "the first program's panel shown" });
    assert.equal((await x.windowsNamed(BALL)).length, 1, "one ball");
    // What the user does next happens in the one program, beside what was there.
    await panel.evaluate("hostBridge.invoke('create_task', { title: '第二次启动后的任务' })");
    assert.deepEqual(storedTitles(first), ["第一次启动的任务", "第二次启动后的任务"]);
  });

  test("without a session bus a second start still ends with 0, saying that it could not open the panel", async () => {
    await hidePanel();
    const second = await launch(program, { sharing: first, env: { DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent" } });
    try {
      const { code } = await ended(second);
      assert.equal(code, 0);
      const lines = second.stdout().split("\n").filter(Boolean);
      assert.equal(lines.length, 1, second.stdout());
      assert.ok(lines[0].endsWith("），未能打开它的面板"), lines[0]);
    } finally {
      await second.stop();
    }
    assert.equal((await x.windowsNamed(BALL)).length, 1, "one ball");
    assert.equal((await x.geometry(panelId)).viewable, false, "nobody showed the panel");
  });

  // Last: it ends the first program.
  test("after the running program is killed, the next start runs on its data", async () => {
    process.kill(first.pid, "SIGKILL");
    await first.exited;
    const next = await launch(program, { sharing: first });
    try {
      const nextPanel = await openPage(next.port, isPage("panel.html"), starting);
      try {
        const titles = await nextPanel.evaluate("hostBridge.invoke('get_tasks').then((tasks) => tasks.map((t) => t.title))");
        assert.deepEqual(titles, ["第一次启动的任务", "第二次启动后的任务"]);
        await onlyWindowNamed(BALL, starting);
      } finally {
        nextPanel.close();
      }
    } finally {
      await next.stop();
    }
  });
});
