// Every page of the real program in one colour scheme, chosen by E2E_THEME_RUN: "light" (the setting
// 浅色 on a dark desktop), "dark" (深色 on a light desktop), "system-light" and "system-dark" (跟随系统 on
// a light and on a dark desktop; GTK_THEME=Adwaita:dark makes the desktop dark). The panel's three views,
// their menus and dialogs, the weekly report, the settings dialog, the context menu and the notification
// card are each opened in turn, and every visible text is measured against what lies beneath it
// (contrast.mjs). The dark scheme holds to WCAG AA, the light one to 3 for every text. With E2E_SHOTS set,
// each state's screenshot goes to E2E_SHOTS/<run>/ and the light texts between 3 and 4.5 to
// E2E_SHOTS/<run>/contrast.txt.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { AA_TEXT, describeFinding, measure, shortfalls } from "./contrast.mjs";
import { launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";
import { localMinute } from "./task_data.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const starting = { timeout: 30000 };

const RUNS = {
  light: { mode: "light", desktopDark: true, scheme: "light" },
  dark: { mode: "dark", desktopDark: false, scheme: "dark" },
  "system-light": { mode: "system", desktopDark: false, scheme: "light" },
  "system-dark": { mode: "system", desktopDark: true, scheme: "dark" },
};
const runName = process.env.E2E_THEME_RUN ?? "light";
const config = RUNS[runName];
assert.ok(config, `E2E_THEME_RUN is one of ${Object.keys(RUNS).join(", ")}`);
const shots = process.env.E2E_SHOTS ? path.join(process.env.E2E_SHOTS, runName) : null;

// The records every state needs: done, skipped and running steps with descriptions, a finished task, a
// task without steps; ideas with Markdown of every kind, many tags, each status and an empty one.
const now = new Date();
const at = (days, hour) => localMinute(new Date(now.getFullYear(), now.getMonth(), now.getDate() + days, hour));
const dayKey = (days) => at(days, 0).slice(0, 10);
const created = "2025-06-01T08:00:00Z";
const step = (id, content, status, description = "") => ({
  id, content, status, created_at: created, start_time: at(0, 9), end_time: at(0, 10), description,
  notification_enabled: null,
});
const task = (id, title, status, days, steps, description = "") => ({
  id, title, steps, status, created_at: created, updated_at: created, start_time: at(days, 9),
  end_time: at(days, 18), description, notification_enabled: null,
});
const tasks = [
  task("t-meeting", "周会准备", "InProgress", 0, [
    step("s-print", "打印议程", "Completed", "双面打印"),
    step("s-room", "订会议室", "InProgress"),
    step("s-tell", "通知同事", "Pending", "邮件和群里各发一次"),
    step("s-beamer", "准备投影", "Skipped"),
  ], "带上上周的数据"),
  task("t-report", "整理季度报告", "Completed", 0, [step("s-data", "收集数据", "Completed")]),
  task("t-learn", "学习 React", "Pending", 1, []),
];
const idea = (id, title, status, tags, content) => ({
  id, title, content, status, tags, attachments: [], created_at: created, updated_at: created,
});
const markdown = [
  "## 本周要点", "", "- **加粗**与 *斜体*, ~~删掉的~~", "- [x] 已完成的事", "- [ ] 还没做的事", "",
  "> 引用一段话", "", "行内 `code` 和 [链接](https://example.com)", "", "| 列 | 值 |", "|---|---|", "| 甲 | 1 |", "",
  "```js", "const answer = 42; // 注释", "```", "", "---", "结尾",
].join("\n");
const ideas = [
  idea("i-plan", "周末计划", "Pending", ["生活", "计划"], "- 买菜\n- 看电影 **晚上**"),
  idea("i-md", "Markdown 样例", "Implemented", ["工作", "技术", "前端", "笔记", "更多"], markdown),
  idea("i-empty", "", "Archived", [], ""),
];
const settings = {
  active_tab: "tasks", show_completed: true, calendar_weeks: 2, theme_mode: config.mode, expand_all_tasks: true,
  task_title_strikethrough: true, step_strikethrough: true, calendar_task_strikethrough: true,
  calendar_step_strikethrough: true, notification_duration: 600,
};
// One holiday and one make-up workday in the shown weeks, so that every badge shows.
const holidays = { holidays: { [dayKey(1)]: "清明节" }, workdays: [dayKey(2)] };

// Helpers in the page: find an element by selector and text, click it, double-click it, hover it, set a
// React input's value.
const HELPERS = `
  const find = (selector, text) => [...document.querySelectorAll(selector)]
    .find((e) => text === undefined || e.textContent.trim() === text) ?? null;
  const must = (selector, text) => {
    const e = find(selector, text);
    if (!e) throw new Error("no " + selector + " " + (text ?? ""));
    return e;
  };
  const click = (selector, text) => must(selector, text).click();
  const mouse = (type, selector, text) => {
    const e = must(selector, text);
    const r = e.getBoundingClientRect();
    e.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: r.x + 8, clientY: r.y + 8 }));
  };
  const type = (selector, value) => {
    const e = must(selector);
    const proto = e instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, "value").set.call(e, value);
    e.dispatchEvent(new Event("input", { bubbles: true }));
  };
`;

function driver(page) {
  return {
    act: (script) => page.evaluate(`(() => { ${HELPERS}; ${script}; return true; })()`),
    until: (selector, present = true) =>
      waitFor(() => page.evaluate(`${present ? "!!" : "!"}document.querySelector(${JSON.stringify(selector)})`), {
        what: `${selector} ${present ? "shown" : "gone"}`,
      }),
  };
}

// Transitions and entry animations over, and a frame drawn.
const settled = (page) =>
  page.evaluate(`new Promise((resolve) => {
    const check = () => document.getAnimations().length === 0
      ? requestAnimationFrame(() => requestAnimationFrame(resolve)) : setTimeout(check, 20);
    check();
  })`);

describe(`every page in the ${runName} run`, () => {
  let app;
  let panel;
  let panelId;
  const measured = [];

  before(async () => {
    app = await launch(program, {
      env: config.desktopDark ? { GTK_THEME: "Adwaita:dark" } : {},
      files: {
        "data/pindle/tasks.json": JSON.stringify(tasks, null, 2),
        "data/pindle/ideas.json": JSON.stringify(ideas, null, 2),
        "data/pindle/settings.json": JSON.stringify(settings, null, 2),
      },
    });
    panel = await openPage(app.port, (url) => url === "pindle://localhost/panel.html", starting);
    panelId = await onlyWindowNamed("岚札 - 任务管理", starting);
    await panel.evaluate(`localStorage.setItem("pindle_holidays_${now.getFullYear()}", ${JSON.stringify(JSON.stringify(holidays))})`);
    if (shots) mkdirSync(shots, { recursive: true });
    // No hover: the pointer in the screen's corner, where no window is.
    await x.pointerTo(0, 0);
  });
  after(async () => {
    await app?.stop();
  });

  // Measures the page as it stands and keeps its screenshot.
  async function visit(page, name, { windowId, translucentWindow = false } = {}) {
    await settled(page);
    const { findings } = await measure(page, { translucentWindow });
    assert.ok(findings.length > 0, `${name}: something to measure`);
    measured.push(...findings.map((f) => ({ ...f, state: name })));
    if (shots && windowId) {
      const g = await x.geometry(windowId);
      if (g.viewable) {
        const whole = path.join(shots, `${name}.full.png`);
        await x.screenshot(whole);
        await run("convert", [whole, "-crop", `${g.width}x${g.height}+${g.x}+${g.y}`, "+repage", path.join(shots, `${name}.png`)]);
        await run("rm", [whole]);
      }
    }
  }

  test("every page shows the scheme the setting and the desktop choose", async () => {
    for (const page of ["panel.html", "contextmenu.html", "notification.html"]) {
      const shown = await openPage(app.port, (url) => url === `pindle://localhost/${page}`, starting);
      await waitFor(() => shown.evaluate(`document.documentElement.dataset.theme === ${JSON.stringify(config.scheme)}`), {
        what: `${page} in the ${config.scheme} scheme`,
      });
    }
  });

  test("the tasks view, its menus and dialogs, and the weekly report", async () => {
    const { act, until } = driver(panel);
    const here = (name) => visit(panel, name, { windowId: panelId });
    await until(".task-card");
    await here("tasks");

    await act(`click(".task-menu-btn")`);
    await until(".task-menu-dropdown");
    await here("tasks-card-menu");
    await act(`click(".task-menu-item", "⚙ 修改状态")`);
    await until(".task-status-menu");
    await here("tasks-task-status-menu");
    await act(`document.body.click()`);
    await until(".task-status-menu", false);

    await act(`click(".step .step-checkbox")`);
    await until(".status-menu");
    await here("tasks-step-status-menu");
    await act(`document.body.click()`);
    await until(".status-menu", false);

    await act(`click(".floating-more-btn")`);
    await until(".floating-dropdown");
    await here("tasks-more-menu");
    await act(`click(".more-dropdown-item", "📊 周报告")`);
    await until(".weekly-report-modal");
    await here("weekly-report");
    await act(`click(".week-mode-btns button", "自定义")`);
    await until(".custom-range");
    await here("weekly-report-custom");
    await act(`click(".weekly-report-overlay")`);
    await until(".weekly-report-modal", false);

    await act(`mouse("dblclick", ".task-title-group")`);
    await until(".modal");
    await here("task-dialog");
    await act(`click(".modal-step-add-btn")`);
    await until(".modal-overlay.step-modal");
    await here("task-dialog-new-step");
    await act(`click(".modal-overlay.step-modal")`);
    await until(".modal-overlay.step-modal", false);
    await act(`click(".modal-overlay")`);
    await until(".modal", false);

    await act(`mouse("dblclick", ".step-content")`);
    await until(".modal");
    await here("step-dialog");
    await act(`click(".modal-overlay")`);
    await until(".modal", false);

    await act(`click(".floating-add-btn")`);
    await until(".modal");
    await act(`type(".modal .modal-time-row input:last-of-type, .modal .time-row-item:last-child input", "2020-01-01T08:00")`);
    await until(".time-check-error");
    await here("new-task-dialog");
    await act(`click(".modal-overlay")`);
    await until(".modal", false);

    await act(`must(".add-step > input").dispatchEvent(new FocusEvent("focusin", { bubbles: true }))`);
    await until(".modal");
    await here("add-step-dialog");
    await act(`click(".modal-overlay")`);
    await until(".modal", false);
  });

  test("the calendar, its popover, menu and dialogs", async () => {
    const { act, until } = driver(panel);
    const here = (name) => visit(panel, name, { windowId: panelId });
    await act(`click(".tab-btn", "📅日程")`);
    await until(".cal-day-badge.holiday-badge");
    await here("calendar");

    await act(`mouse("mouseover", ".cal-task-item")`);
    await until(".task-popover");
    await here("calendar-popover");
    await act(`click(".task-more-btn")`);
    await until(".modal");
    await act(`mouse("mouseout", ".cal-task-item")`);
    await until(".task-popover", false);
    await here("calendar-task-dialog");
    await act(`click(".modal-delete-btn")`);
    await until(".delete-confirm-text");
    await here("calendar-delete-confirm");
    await act(`click(".delete-confirm-text ~ .modal-actions .cancel-btn")`);
    await until(".delete-confirm-text", false);
    await act(`document.querySelector(".modal-overlay")?.click()`);
    await until(".modal", false);

    await act(`click(".cal-task-item")`);
    await until(".status-menu");
    await here("calendar-status-menu");
    await act(`document.body.click()`);
    await until(".status-menu", false);

    await act(`click(".cal-day-add-btn")`);
    await until(".modal");
    await here("calendar-new-task");
    await act(`click(".modal-overlay")`);
    await until(".modal", false);
  });

  test("the ideas view, its cards, menus and dialogs, and the settings dialog", async () => {
    const { act, until } = driver(panel);
    const here = (name) => visit(panel, name, { windowId: panelId });
    await act(`click(".tab-btn", "💡想法")`);
    await until(".idea-card");
    await here("ideas");

    await act(`click(".tag-filter-item", "生活")`);
    await until(".tag-filter-item.active:not(:first-child)");
    await act(`type(".search-input", "计划")`);
    await until(".clear-search");
    await here("ideas-filtered");
    await act(`click(".clear-search")`);
    await act(`click(".tag-filter-item", "生活")`);
    await until(".clear-search", false);

    await act(`click(".idea-card-menu-btn")`);
    await until(".idea-card-menu");
    await here("ideas-card-menu");
    await act(`click(".ideas-content")`);
    await until(".idea-card-menu", false);

    await act(`click(".ideas-multi-select-btn")`);
    await until(".batch-actions-bar");
    await act(`click(".idea-card-checkbox input")`);
    await until(".idea-card.selected");
    await here("ideas-multi-select");
    await act(`click(".batch-delete-btn")`);
    await until(".confirm-dialog");
    await here("ideas-delete-confirm");
    await act(`click(".confirm-dialog .cancel-btn")`);
    await until(".confirm-dialog", false);
    await act(`click(".batch-cancel-btn")`);
    await until(".batch-actions-bar", false);

    await act(`[...document.querySelectorAll(".idea-card")].find((card) => card.textContent.includes("Markdown 样例")).querySelector(".idea-card-body").click()`);
    await until(".modal-content .md-editor");
    await here("idea-edit");
    await act(`click(".md-mode-btn", "分屏")`);
    await until(".md-editor-split .md-renderer table");
    await here("idea-edit-split");
    await act(`click(".md-mode-btn", "预览")`);
    await until(".md-editor-preview.full .md-renderer");
    await here("idea-edit-preview");
    await act(`click(".modal-close")`);
    await until(".modal-content", false);

    await act(`click(".fab-add")`);
    await until(".modal-content");
    await here("idea-new");
    await act(`click(".modal-overlay")`);
    await until(".modal-content", false);

    await act(`click(".settings-btn")`);
    await until(".settings-radio-group");
    await here("settings-global");
    for (const [label, ready, name] of [
      ["任务", ".toggle-switch", "settings-tasks"],
      ["想法", ".settings-btn-group.vertical", "settings-ideas"],
      ["反馈", ".feedback-textarea", "settings-feedback"],
      ["关于", ".settings-item.clickable", "settings-about"],
    ]) {
      await act(`click(".settings-nav-item", ${JSON.stringify(`${{ 任务: "📋", 想法: "💡", 反馈: "💬", 关于: "ℹ️" }[label]}${label}`)})`);
      await until(ready);
      await here(name);
    }
    await act(`click(".settings-nav-item", "💡想法")`);
    await act(`click(".settings-option-btn", "列表视图")`);
    await until(".settings-option-btn.active");
    await act(`click(".settings-close-btn")`);
    await until(".settings-modal", false);

    await act(`click(".tab-btn", "📋待办")`);
    await until(".task-card");
    await act(`click(".tab-btn", "💡想法")`);
    await until(".ideas-content.list .idea-card");
    await here("ideas-list");
  });

  test("the context menu and the notification card", async () => {
    const menu = await openPage(app.port, (url) => url === "pindle://localhost/contextmenu.html", starting);
    await menu.evaluate("hostBridge.invoke('show_contextmenu', { x: 400, y: 300 })");
    const menuId = await onlyWindowNamed("岚札 - 菜单", starting);
    await visit(menu, "contextmenu", { windowId: menuId, translucentWindow: true });
    await menu.evaluate("hostBridge.invoke('hide_contextmenu')");

    const card = await openPage(app.port, (url) => url === "pindle://localhost/notification.html", starting);
    await panel.evaluate(
      `hostBridge.invoke('show_notification', { x: 900, y: 500, title: '周会准备', body: '10:00 开始\\n带上上周的数据' })`,
    );
    await waitFor(() => card.evaluate("document.getElementById('notif-body').textContent !== ''"), { what: "the card's text" });
    const cardId = await onlyWindowNamed("通知", starting);
    await visit(card, "notification", { windowId: cardId, translucentWindow: true });
  });

  test(`every text reaches its contrast in the ${config.scheme} scheme`, () => {
    const short = shortfalls(measured, config.scheme);
    const lower = measured.filter((f) => f.kind !== "mark" && f.ratio < AA_TEXT).sort((a, b) => a.ratio - b.ratio);
    const listed = (list) => list.map((f) => `${f.state}: ${describeFinding(f)}`).join("\n");
    if (shots) {
      writeFileSync(
        path.join(shots, "contrast.txt"),
        `${measured.length} measured\n\nshort of the ${config.scheme} scheme's thresholds:\n${listed(short)}\n\n` +
          `texts below ${AA_TEXT}:\n${listed(lower)}\n`,
      );
    }
    assert.equal(short.length, 0, `${short.length} fall short:\n${listed(short)}`);
  });
});
