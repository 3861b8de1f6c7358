// The ideas view in the real program, driven by real clicks and keys: the tab switch resizes the panel,
// a new idea written in the Markdown editor reaches ideas.json, a tag search finds it, its status is
// edited, two ideas go in the multi-select mode, and no link on a card takes the panel off its page.
// Screenshots (grid, list, the editor in split mode) go to the folder in E2E_SHOTS, else to the
// session's scratch folder.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { startPanel, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const PANEL_URL = "pindle://localhost/panel.html";
const shots = process.env.E2E_SHOTS ?? process.env.E2E_TMP;

const created = "2026-03-01T06:00:00Z";
const idea = (id, title, content, fields = {}) => ({
  id, title, content, status: "Pending", tags: [], attachments: [], created_at: created, updated_at: created, ...fields,
});
// Nine fraction digits, as the native side writes a time that has them.
const precise = "2026-03-01T07:05:00.123456789Z";
const seeded = [
  idea("00000000-0000-4000-8000-000000000001", "链接", "[outside](https://example.com/) [inside](other.html) [unsafe](javascript:alert(1)) [anchor](#nowhere)", { tags: ["测试"] }),
  idea("00000000-0000-4000-8000-000000000002", "代码", "```js\nconst answer = 42;\n```", { tags: ["code", "js", "demo"], status: "Implemented", updated_at: precise }),
  idea("00000000-0000-4000-8000-000000000003", "购物", "- 牛奶\n- 面包", { tags: ["生活"], status: "Archived" }),
  idea("00000000-0000-4000-8000-000000000004", "", "没有标题的想法", { updated_at: "2026-03-02T00:00:00Z" }),
];

function localMinute(text) {
  const d = new Date(text);
  const two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
}

async function waitForSize(id, width, height) {
  return waitFor(async () => {
    const g = await x.geometry(id);
    return g.viewable && g.width === width && g.height === height && g;
  }, { what: `the panel at ${width} x ${height}` });
}

// The panel's page and window, with real clicks on elements found by selector (and text).
function panelDriver(app, page, id) {
  const centre = async (selector, text) => {
    const spot = await page.evaluate(`(() => {
      const all = [...document.querySelectorAll(${JSON.stringify(selector)})];
      const element = ${text === undefined ? "all[0]" : `all.find((e) => e.textContent.trim() === ${JSON.stringify(text)})`};
      if (!element) return null;
      element.scrollIntoView({ block: 'nearest' });
      const r = element.getBoundingClientRect();
      return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
    })()`);
    assert.ok(spot, `an element ${selector} ${text ?? ""}`);
    return spot;
  };
  return {
    page,
    id,
    async click(selector, text) {
      const [dx, dy] = await centre(selector, text);
      await x.click(id, dx, dy);
    },
    // Every state change is painted before a screenshot is taken.
    painted: () => page.evaluate("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))"),
    texts: (selector) => page.evaluate(`[...document.querySelectorAll(${JSON.stringify(selector)})].map((e) => e.textContent)`),
    value: (selector) => page.evaluate(`document.querySelector(${JSON.stringify(selector)})?.value ?? null`),
    async shot(name) {
      await this.painted();
      const g = await x.geometry(id);
      const whole = path.join(shots, `${name}-screen.png`);
      await x.screenshot(whole);
      const file = path.join(shots, `${name}.png`);
      await run("convert", [whole, "-crop", `${g.width}x${g.height}+${g.x}+${g.y}`, "+repage", file]);
      return file;
    },
    ideasFile: () => JSON.parse(readFileSync(path.join(app.dirs.data, "pindle", "ideas.json"), "utf8")),
  };
}

async function startWith(settings) {
  const { app, page, id } = await startPanel(program, {
    files: {
      "data/pindle/ideas.json": JSON.stringify(seeded, null, 2),
      "data/pindle/settings.json": JSON.stringify(settings, null, 2),
    },
  });
  return { app, panel: panelDriver(app, page, id) };
}

describe("the ideas view of one running program", () => {
  let app;
  let panel;

  before(async () => {
    ({ app, panel } = await startWith({ active_tab: "calendar", calendar_weeks: 3 }));
  });
  after(async () => {
    panel?.page.close();
    await app?.stop();
  });

  test("the ideas tab resizes the panel from the calendar's size to 600 x 650 and shows the cards", async () => {
    // Three calendar weeks: 158 x 3 + 161 high.
    await waitForSize(panel.id, 1028, 635);
    await panel.click(".tab-btn", "💡想法");
    await waitForSize(panel.id, 600, 650);
    await waitFor(() => app.stdout().includes("[Floatball] Panel refresh: tab=ideas, weeks=3"), { what: "the refresh" });
    await waitFor(async () => (await panel.texts(".idea-card")).length === 4, { what: "four cards" });

    // Stored order with newest change first; finished ideas are not put last after a fresh start.
    assert.deepEqual(await panel.texts(".idea-card-title-text"), ["代码", "链接", "购物"]);
    assert.deepEqual(await panel.texts(".tag-filter-item"), ["全部", "code", "demo", "js", "测试", "生活"]);
    const code = `[...document.querySelectorAll('.idea-card')].find((c) => c.textContent.includes('answer'))`;
    assert.equal(await panel.page.evaluate(`${code}.querySelector('code.hljs .hljs-keyword')?.textContent`), "const");
    assert.equal(await panel.page.evaluate(`${code}.querySelector('.idea-tag-more').textContent`), "+1");
    assert.equal(await panel.page.evaluate(`${code}.querySelector('.idea-date').textContent`), localMinute(precise));
    const box = await panel.page.evaluate(`(() => {
      const r = document.querySelector('.idea-card').getBoundingClientRect();
      return [Math.round(r.height), getComputedStyle(document.querySelector('.ideas-content')).gridTemplateColumns.split(' ').length];
    })()`);
    assert.deepEqual(box, [200, 3]);
    await panel.shot("ideas-grid");
  });

  test("a new idea written with Markdown and two tags is saved to ideas.json", async () => {
    await x.focus(panel.id);
    await panel.click(".fab-add");
    await waitFor(() => panel.page.evaluate("document.activeElement?.className === 'modal-title-input'"), {
      what: "the title field focused",
    });
    assert.equal(await panel.page.evaluate("document.querySelector('.modal-confirm').disabled"), true);
    await x.type("Plan");
    await panel.click(".md-editor-textarea");
    await x.type("# Trip");
    await x.key("Return");
    await x.type("- beach");
    // The list goes on by itself; Enter on the empty item ends it.
    await x.key("Return");
    await x.type("sun");
    await x.key("Return", "Return", "Return");
    await x.type("Bring ");
    await x.key("ctrl+b");
    await x.type("hat");
    await panel.click(".modal-tags-input");
    await x.type("travel, summer");
    const content = "# Trip\n- beach\n- sun\n\nBring **hat**";
    await waitFor(async () => (await panel.value(".md-editor-textarea")) === content, { what: "the typed content" }).catch(
      async (error) => assert.fail(`${error.message}: ${JSON.stringify(await panel.value(".md-editor-textarea"))}`),
    );

    await panel.click(".md-mode-btn", "分屏");
    await waitFor(() => panel.page.evaluate("document.querySelector('.md-editor-split-preview strong')?.textContent === 'hat'"), {
      what: "the live preview",
    });
    await panel.shot("ideas-editor-split");

    await panel.click(".modal-confirm");
    const saved = await waitFor(() => panel.ideasFile().find((entry) => entry.title === "Plan"), { what: "the idea in ideas.json" });
    assert.deepEqual([saved.content, saved.tags, saved.status], [content, ["travel", "summer"], "Pending"]);
    await waitFor(async () => (await panel.texts(".modal-content")).length === 0, { what: "the dialog closed" });
    await waitFor(async () => (await panel.texts(".idea-card-title-text")).includes("Plan"), { what: "the new card" });
  });

  test("a tag search finds the idea, whose status is then edited", async () => {
    await panel.click(".search-input");
    await x.type("SUMMER");
    await waitFor(async () => JSON.stringify(await panel.texts(".idea-card-title-text")) === '["Plan"]', {
      what: "only the new idea",
    });
    await panel.click(".idea-card-body");
    await waitFor(async () => (await panel.value(".modal-title-input")) === "Plan", { what: "the edit dialog" });
    assert.equal(await panel.value(".modal-tags-input"), "travel, summer");
    // The select's own popup, a window of the program's: the entry after 待处理 is 已实现.
    const windows = (await x.windowsOf(app.pid)).length;
    await panel.click(".modal-status-select");
    await waitFor(async () => (await x.windowsOf(app.pid)).length === windows + 1, { what: "the popup" });
    await x.key("Down", "Return");
    await waitFor(async () => (await panel.value(".modal-status-select")) === "Implemented", { what: "已实现 chosen" });
    await panel.shot("ideas-edit-dialog");
    await panel.click(".modal-confirm");
    await waitFor(() => panel.ideasFile().find((entry) => entry.title === "Plan")?.status === "Implemented", {
      what: "the status in ideas.json",
    });
    await waitFor(async () => JSON.stringify(await panel.texts(".idea-card-status-badge")) === '["已实现"]', {
      what: "the badge",
    });
    await panel.click(".clear-search");
    await waitFor(async () => (await panel.texts(".idea-card")).length === 5, { what: "all five cards" });
  });

  test("two ideas go in the multi-select mode", async () => {
    await panel.click(".ideas-multi-select-btn");
    await waitFor(async () => (await panel.texts(".idea-card-checkbox input")).length === 5, { what: "a check box on each card" });
    const tick = async (title) => {
      const [dx, dy] = await panel.page.evaluate(`(() => {
        const card = [...document.querySelectorAll('.idea-card')].find((c) => c.querySelector('.idea-card-title-text')?.textContent === ${JSON.stringify(title)});
        const r = card.querySelector('.idea-card-checkbox input').getBoundingClientRect();
        return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
      })()`);
      await x.click(panel.id, dx, dy);
    };
    await tick("购物");
    await tick("代码");
    await waitFor(async () => JSON.stringify(await panel.texts(".batch-count")) === '["已选择 2/5"]', { what: "two selected" });
    await panel.click(".batch-delete-btn");
    await waitFor(async () => (await panel.texts(".modal p"))[0] === "确定要删除选中的 2 个想法吗？", { what: "the question" });
    await panel.click(".modal .confirm-btn");
    await waitFor(() => panel.ideasFile().length === 3, { what: "two ideas gone from ideas.json" });
    assert.deepEqual(panel.ideasFile().map((entry) => entry.title).sort(), ["", "Plan", "链接"]);
    await waitFor(async () => (await panel.texts(".batch-actions-bar")).length === 0, { what: "the mode ended" });
  });

  test("no link on a card takes the panel off its page; outside ones go to the default application", async () => {
    await panel.page.evaluate(`window.stayed = 'yes'; window.clicks = [];
      document.addEventListener('click', (e) => e.target.closest('a') && window.clicks.push(e.defaultPrevented))`);
    const linksCard = ".idea-card:has(a[href='other.html'])";
    for (const [text, taken] of [["outside", false], ["inside", true], ["unsafe", true], ["anchor", true]]) {
      const before = await panel.page.evaluate("window.clicks.length");
      await panel.click(`${linksCard} a`, text);
      await waitFor(() => panel.page.evaluate(`window.clicks.length === ${before + 1}`), { what: `the click on ${text}` });
      assert.equal(await panel.page.evaluate("window.clicks.at(-1)"), taken, `${text} kept in the page`);
      if (text === "outside") {
        // The host hands the address to the default application, of which this session has none.
        await waitFor(() => app.stderr().includes("opening https://example.com/ failed"), { what: "the open attempt" });
      }
      // The click on the card's body opened the edit dialog as well.
      await waitFor(async () => (await panel.texts(".modal-content")).length === 1, { what: "the edit dialog" });
      await panel.click(".modal-close");
      await waitFor(async () => (await panel.texts(".modal-content")).length === 0, { what: "the dialog closed" });
      assert.deepEqual(await panel.page.evaluate("[location.href, window.stayed]"), [PANEL_URL, "yes"]);
    }
    assert.equal((await app.targets()).filter((t) => !t.url.startsWith("pindle://localhost/")).length, 0);
  });
});

test("the list mode shows one card a row", async () => {
  const { app, panel } = await startWith({ active_tab: "ideas", ideas_view_mode: "list" });
  try {
    await waitForSize(panel.id, 600, 650);
    await waitFor(async () => (await panel.texts(".idea-card.list-mode")).length === 4, { what: "four list cards" });
    const rows = await panel.page.evaluate(`[...document.querySelectorAll('.idea-card')].map((c) => {
      const r = c.getBoundingClientRect();
      return Math.round(r.left);
    })`);
    assert.equal(new Set(rows).size, 1, "all cards start at one left edge");
    await panel.shot("ideas-list");
  } finally {
    panel.page.close();
    await app.stop();
  }
});
