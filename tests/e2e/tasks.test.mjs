// The tasks view, its dialogs, the weekly report and the settings dialog in the real program, driven by
// real clicks and keys: a task with two steps created from the panel, its steps' statuses rolled up to the
// card and the file, an export through the real save dialog, a weekly report read back from the system
// clipboard, and a setting that outlives a restart. Screenshots go to E2E_SHOTS, else to the session's
// scratch folder.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { launch, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const starting = { timeout: 30000 };
const PANEL = "岚札 - 任务管理";

// One home for both runs of the program, so the second finds what the first stored.
const home = path.join(process.env.E2E_TMP, "tasks-home");
const env = {
  HOME: home,
  XDG_DATA_HOME: path.join(home, "data"),
  XDG_CONFIG_HOME: path.join(home, "config"),
  XDG_CACHE_HOME: path.join(home, "cache"),
};
const dataFile = (name) => path.join(home, "data", "pindle", name);
const readJson = (name) => JSON.parse(readFileSync(dataFile(name), "utf8"));
const shots = process.env.E2E_SHOTS ?? process.env.E2E_TMP;
// Typed texts are ASCII: xdotool types other characters by remapping a key for each, which a busy
// program can read after the mapping is gone again.

const two = (n) => String(n).padStart(2, "0");
const localDate = (d) => `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
const utcMinute = (d) =>
  `${d.getUTCFullYear()}-${two(d.getUTCMonth() + 1)}-${two(d.getUTCDate())} ${two(d.getUTCHours())}:${two(d.getUTCMinutes())}`;
function weekOf(now) {
  const monday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - ((now.getDay() + 6) % 7));
  const sunday = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + 6);
  return `${localDate(monday)} ~ ${localDate(sunday)}`;
}

async function onlyWindow(name) {
  const [id, ...more] = await waitFor(async () => {
    const ids = await x.windowsNamed(name);
    return ids.length > 0 && ids;
  }, { what: `a visible window named ${name}`, ...starting });
  assert.equal(more.length, 0, `one window named ${name}`);
  return id;
}

// The panel page and window, with real clicks on elements found by selector and text.
function panelDriver(page, id) {
  const find = (selector, text, index = 0) => `(() => {
    const all = [...document.querySelectorAll(${JSON.stringify(selector)})]
      .filter((e) => ${text === undefined ? "true" : `e.textContent.trim() === ${JSON.stringify(text)}`});
    return all[${index}] ?? null;
  })()`;
  const centre = async (selector, text, index) => {
    const at = await page.evaluate(`(() => {
      const e = ${find(selector, text, index)};
      if (!e) return null;
      const r = e.getBoundingClientRect();
      return r.width > 0 ? [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)] : null;
    })()`);
    return at;
  };
  const where = (selector, text, index) =>
    waitFor(() => centre(selector, text, index), { what: `${selector} ${text ?? ""} on the panel` });
  return {
    has: (selector, text) => page.evaluate(`${find(selector, text)} !== null`),
    text: (selector) => page.evaluate(`document.querySelector(${JSON.stringify(selector)})?.textContent ?? null`),
    count: (selector) => page.evaluate(`document.querySelectorAll(${JSON.stringify(selector)}).length`),
    async press(selector, text, index) {
      const [dx, dy] = await where(selector, text, index);
      await x.click(id, dx, dy);
    },
    async doublePress(selector, text, index) {
      const [dx, dy] = await where(selector, text, index);
      const g = await x.geometry(id);
      await run("xdotool", ["mousemove", String(g.x + dx), String(g.y + dy), "click", "--repeat", "2", "--delay", "80", "1"]);
    },
    async waitFor(selector, text, what) {
      return waitFor(() => page.evaluate(`${find(selector, text)} !== null`), { what: what ?? `${selector} ${text ?? ""}` });
    },
    // A screenshot once the page has drawn what its document holds.
    async shot(name) {
      await page.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))");
      await x.screenshot(path.join(shots, name));
    },
    async gone(selector, text) {
      return waitFor(() => page.evaluate(`${find(selector, text)} === null`), { what: `${selector} ${text ?? ""} gone` });
    },
    // Waits until the focused field holds `value`, so that a following key goes to a field that has it all.
    async typed(value) {
      await x.type(value);
      await waitFor(() => page.evaluate(`document.activeElement?.value === ${JSON.stringify(value)}`), {
        what: `the field holding ${value}`,
      }).catch(async (error) => {
        const held = await page.evaluate("document.activeElement?.tagName + ' ' + JSON.stringify(document.activeElement?.value)");
        throw new Error(`${error.message}; the focused element is ${held}`);
      });
    },
  };
}

describe("tasks, their dialogs and the settings in the running program", () => {
  let app;
  let page;
  let panel;
  let panelId;
  let settingsBefore;

  before(async () => {
    mkdirSync(home, { recursive: true });
    app = await launch(program, { env });
    page = await openPage(app.port, (url) => url === "pindle://localhost/panel.html", starting);
    panelId = await onlyWindow(PANEL);
    panel = panelDriver(page, panelId);
    // The first render stores the active tab, and with it the settings file.
    settingsBefore = await waitFor(() => existsSync(dataFile("settings.json")) && readJson("settings.json"), {
      what: "the settings file",
    });
  });
  after(async () => {
    page?.close();
    await app?.stop();
  });

  test("a task with two steps created from the panel lands in tasks.json", async () => {
    await panel.waitFor(".empty-state");
    await panel.shot("tasks-empty.png");
    await panel.press(".floating-add-btn");
    await panel.waitFor(".modal h3", "新建任务");
    await panel.typed("Weekly sync");
    await panel.press(".modal .md-editor-textarea");
    await panel.typed("Bring last week's numbers");
    for (const content of ["Book the room", "Print the agenda"]) {
      await panel.press(".modal-step-add-btn");
      await panel.waitFor(".step-modal h3", "添加步骤");
      await panel.typed(content);
      if (content === "Print the agenda") await panel.shot("tasks-add-step-dialog.png");
      await x.key("Return");
      await panel.waitFor(".modal-step-content", content);
    }
    await panel.shot("tasks-new-task-dialog.png");
    await panel.press(".modal .confirm-btn", "创建");

    const [task] = await waitFor(() => {
      const tasks = readJson("tasks.json");
      return tasks.length === 1 && tasks[0].steps.length === 2 && tasks;
    }, { what: "the task and its two steps in tasks.json" });
    assert.equal(task.title, "Weekly sync");
    assert.equal(task.description, "Bring last week's numbers");
    assert.deepEqual(task.steps.map((s) => [s.content, s.status]), [["Book the room", "Pending"], ["Print the agenda", "Pending"]]);
    await panel.gone(".modal-overlay");
    await panel.waitFor(".task-title-text", "Weekly sync");
    await panel.shot("tasks-card.png");
  });

  test("a step's status rolls up to the task, on the card and in the file", async () => {
    await panel.press(".step .step-checkbox", undefined, 0);
    await panel.waitFor(".status-menu .status-option span", "已完成");
    await panel.shot("tasks-step-status-menu.png");
    await panel.press(".status-menu .status-option span", "已完成");
    await waitFor(() => readJson("tasks.json")[0].steps[0].status === "Completed", { what: "the first step done" });
    assert.equal(readJson("tasks.json")[0].status, "InProgress");
    await waitFor(async () => (await panel.text(".task-mini-progress-text")) === "1/2", { what: "progress 1/2" });
    assert.ok(await panel.has(".task-status-dot.in-progress"));

    await panel.press(".step .step-checkbox", undefined, 1);
    await panel.press(".status-menu .status-option span", "跳过");
    await waitFor(() => readJson("tasks.json")[0].status === "Completed", { what: "the task done" });
    assert.deepEqual(readJson("tasks.json")[0].steps.map((s) => s.status), ["Completed", "Skipped"]);
    // Done tasks are hidden by default.
    await panel.waitFor(".empty-state");
  });

  test("a setting changed in the dialog is written to settings.json at once", async () => {
    await panel.press(".settings-btn");
    await panel.waitFor(".settings-modal .settings-content-header h3", "全局");
    await panel.shot("settings-global.png");
    await panel.press(".settings-nav-item", "📋任务");
    await panel.waitFor(".settings-section-title", "通知设置");
    await panel.shot("settings-tasks.png");
    await panel.press('[aria-label="显示已完成任务"]');
    await waitFor(() => readJson("settings.json").show_completed === true, { what: "show_completed saved" });
    assert.deepEqual(readJson("settings.json"), { ...settingsBefore, show_completed: true });
    for (const [icon, label] of [["💡", "想法"], ["💬", "反馈"], ["ℹ️", "关于"]]) {
      await panel.press(".settings-nav-item", icon + label);
      await panel.waitFor(".settings-content-header h3", label);
      await panel.shot(`settings-${label}.png`);
    }
    assert.equal(await panel.text(".settings-item:nth-child(3) .settings-value"), "v3.1.7");
    await panel.press(".settings-close-btn");
    await panel.gone(".settings-modal");

    // The view reads its settings when it is mounted: the next visit shows the done task.
    await panel.press(".tab-btn", "💡想法");
    await panel.press(".tab-btn", "📋待办");
    await panel.waitFor(".task-title-text.strikethrough", "Weekly sync");
    assert.ok(await panel.has(".task-status-dot.completed"));
    await panel.shot("tasks-done-card.png");
  });

  test("the edit dialogs open over the card and ask before deleting", async () => {
    await panel.doublePress(".task-title-text", "Weekly sync");
    await panel.waitFor(".modal h3", "修改任务");
    await panel.shot("tasks-edit-task-dialog.png");
    await panel.doublePress(".modal-step-info", undefined, 0);
    await panel.waitFor(".step-modal h3", "修改步骤");
    await panel.shot("tasks-edit-step-dialog.png");
    await panel.press(".step-modal .cancel-btn", "取消");
    await panel.gone(".step-modal");
    await panel.press(".modal-step-delete", undefined, 1);
    await panel.waitFor(".delete-confirm-text", "确定要删除此步骤吗？");
    await panel.shot("tasks-delete-confirm.png");
    const confirmCancel = ".delete-confirm-text ~ .modal-actions .cancel-btn";
    await panel.press(confirmCancel, "取消");
    await panel.gone(".delete-confirm-text");
    await panel.press(".modal-delete-btn", "删除");
    await panel.waitFor(".delete-confirm-text", "确定要删除此任务吗？");
    await panel.press(confirmCancel, "取消");
    await panel.gone(".modal-overlay");

    // The card's own menus and its add-step field, closed again without a change.
    await panel.press(".task-menu-btn");
    await panel.press(".task-menu-item", "⚙ 修改状态");
    await panel.waitFor(".task-status-menu");
    await panel.shot("tasks-task-status-menu.png");
    await panel.press(".tasks-list");
    await panel.gone(".task-status-menu");
    await panel.press(".add-step input");
    await panel.waitFor(".modal h3", "添加步骤");
    await panel.shot("tasks-card-add-step-dialog.png");
    await x.key("Escape");
    await panel.gone(".modal-overlay");
    assert.equal(readJson("tasks.json").length, 1);
    assert.equal(readJson("tasks.json")[0].steps.length, 2);
  });

  test("the export goes to the path typed into the real save dialog", async () => {
    const target = path.join(home, "exports", "all-tasks.md");
    mkdirSync(path.dirname(target), { recursive: true });
    const before = new Date();
    await panel.press(".floating-more-btn");
    await panel.press(".more-dropdown-item", "💾 导出");
    const [dialog] = await waitFor(() => x.windowsNamed("保存文件").then((ids) => ids.length && ids), {
      what: "the save dialog", ...starting,
    });
    await x.focus(dialog);
    await x.key("ctrl+a");
    await x.type(target);
    await x.key("Return");
    await waitFor(() => existsSync(target), { what: "the exported file" });
    const after = new Date();

    const [task] = readJson("tasks.json");
    const [first, second] = task.steps;
    const body =
      "# 📋 任务列表\n\n" +
      `## Weekly sync ⏰ ${task.start_time} ~ ${task.end_time}\n\n` +
      "> Bring last week's numbers\n\n" +
      `- [x] Book the room (${first.start_time}~${first.end_time} ✓)\n` +
      `- [~] Print the agenda (${second.start_time}~${second.end_time} ⟳)\n` +
      "\n*进度: 1/2*\n\n---\n\n";
    const exported = readFileSync(target, "utf8");
    const minutes = new Set([utcMinute(before), utcMinute(after)]);
    assert.ok(
      [...minutes].some((minute) => exported === `---\n导出时间: ${minute}\n---\n\n${body}`),
      `unexpected export:\n${exported}`,
    );
  });

  test("a copied weekly report reaches the system clipboard byte for byte", async () => {
    await panel.press(".floating-more-btn");
    await panel.press(".more-dropdown-item", "📊 周报告");
    await panel.waitFor(".week-task-title", "Weekly sync");
    await panel.shot("tasks-weekly-report.png");
    const weeks = new Set([weekOf(new Date())]);
    await panel.press(".copy-btn");
    await waitFor(async () => (await panel.text(".copy-btn")) === "✅ 已复制", { what: "the copy confirmed" });
    weeks.add(weekOf(new Date()));
    const { stdout } = await run("xclip", ["-o", "-selection", "clipboard"], { encoding: "buffer" });
    const texts = [...weeks].map(
      (week) =>
        `# ${week} 周报告\n\n## 统计\n- 任务总数: 1\n- 已完成任务: 1\n- 步骤总数: 2\n- 已完成步骤: 1\n\n` +
        "## 任务详情\n### Weekly sync\nBring last week's numbers\n- ✓ Book the room\n\n",
    );
    assert.ok(texts.some((text) => Buffer.from(text).equals(stdout)), `clipboard held ${JSON.stringify(stdout.toString())}`);
    await panel.press(".weekly-report-modal .confirm-btn", "关闭");
    await panel.gone(".weekly-report-overlay");
  });

  test("after a restart the setting is still stored and shown", async () => {
    page.close();
    page = undefined;
    await app.stop();
    app = await launch(program, { env });
    page = await openPage(app.port, (url) => url === "pindle://localhost/panel.html", starting);
    panelId = await onlyWindow(PANEL);
    panel = panelDriver(page, panelId);
    await panel.waitFor(".task-title-text.strikethrough", "Weekly sync");
    assert.equal(readJson("settings.json").show_completed, true);
    await panel.press(".settings-btn");
    await panel.press(".settings-nav-item", "📋任务");
    await waitFor(
      () => page.evaluate(`document.querySelector('[aria-label="显示已完成任务"]')?.getAttribute('aria-checked') === 'true'`),
      { what: "the switch shown on" },
    );
  });
});
