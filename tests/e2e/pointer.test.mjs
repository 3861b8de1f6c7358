// Where the pointer lands in the panel, with real clicks, double clicks and wheel turns: every control of
// the oldest card clear of the floating buttons at the end of the task list and of the ideas grid, the menus and the popover kept
// inside the window at its bottom and right edges, a double click that edits the card it began on, the
// blanks of titles and steps, and the chips of a tag bar that scrolls. Screenshots go to E2E_SHOTS, else
// to the session's scratch folder.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { startPanel, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const shots = process.env.E2E_SHOTS ?? process.env.E2E_TMP;

const two = (n) => String(n).padStart(2, "0");
const localDate = (d) => `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
const uuid = (kind, n) => `00000000-0000-4000-${kind}-${String(n).padStart(12, "0")}`;

// Task n was created n minutes after the first, so the list shows them newest first, the oldest last.
function task(n, fields = {}) {
  const created = new Date(Date.UTC(2026, 2, 1, 6, n)).toISOString();
  return {
    id: uuid("8000", n),
    title: `任务 ${n}`,
    steps: [],
    status: "Pending",
    created_at: created,
    updated_at: created,
    start_time: "2025-01-01T09:00",
    end_time: "2025-01-01T18:00",
    description: "",
    notification_enabled: null,
    ...fields,
  };
}
const step = (taskNumber, n, content) => ({
  id: uuid("9000", taskNumber * 100 + n),
  content,
  status: "Pending",
  created_at: "2026-03-01T06:00:00Z",
  start_time: "2025-01-01T09:00",
  end_time: "2025-01-01T18:00",
  description: "",
  notification_enabled: null,
});

async function startWith(files) {
  const { app, page, id } = await startPanel(program, { files });
  return { app, panel: panelDriver(app, page, id) };
}

// The panel's page and window: elements found by selector (and text) and clicked where they are seen.
function panelDriver(app, page, id) {
  const pick = (selector, text, index = 0) => `(() => {
    const all = [...document.querySelectorAll(${JSON.stringify(selector)})]
      .filter((e) => ${text === undefined ? "true" : `e.textContent.trim() === ${JSON.stringify(text)}`});
    return all.at(${index}) ?? null;
  })()`;
  const dataFile = (name) => JSON.parse(readFileSync(path.join(app.dirs.data, "pindle", name), "utf8"));
  const driver = {
    page,
    id,
    evaluate: (expression) => page.evaluate(expression),
    // The centre of the element where it is seen, once it is there.
    centre: (selector, text, index) =>
      waitFor(
        () =>
          page.evaluate(`(() => {
            const r = ${pick(selector, text, index)}?.getBoundingClientRect();
            return r && r.width > 0 ? [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)] : null;
          })()`),
        { what: `${selector} ${text ?? ""} on the panel` },
      ),
    // `right` px right of the centre.
    async click(selector, text, index, right = 0) {
      const [dx, dy] = await driver.centre(selector, text, index);
      await x.click(id, dx + right, dy);
    },
    async doubleClick(selector, text, index) {
      const [dx, dy] = await driver.centre(selector, text, index);
      const g = await x.geometry(id);
      await run("xdotool", ["mousemove", String(g.x + dx), String(g.y + dy), "click", "--repeat", "2", "--delay", "80", "1"]);
    },
    waitFor: (selector, text) =>
      waitFor(() => page.evaluate(`${pick(selector, text)} !== null`), { what: `${selector} ${text ?? ""}` }),
    gone: (selector) =>
      waitFor(() => page.evaluate(`document.querySelector(${JSON.stringify(selector)}) === null`), { what: `${selector} gone` }),
    // Scrolls the element's scrolling box so that the element's centre stands `fromBottom` px above the
    // window's bottom edge.
    async scrollToBottomEdge(selector, fromBottom, index) {
      const off = await page.evaluate(`(() => {
        const e = ${pick(selector, undefined, index)};
        let box = e.parentElement;
        while (getComputedStyle(box).overflowY !== 'auto') box = box.parentElement;
        const centre = () => { const r = e.getBoundingClientRect(); return r.top + r.height / 2; };
        box.scrollTop += centre() - (innerHeight - ${fromBottom});
        return centre() - (innerHeight - ${fromBottom});
      })()`);
      assert.ok(Math.abs(off) <= 2, `${selector} ${index} scrolled to ${fromBottom} px above the bottom edge, ${off} px off`);
    },
    // What of the box lies outside the window, and which of its items another element covers; [] when it
    // is all in sight. Items are checked at their centres, where a click goes.
    outside: (selector, items) =>
      page.evaluate(`(() => {
        const box = document.querySelector(${JSON.stringify(selector)});
        if (!box) return ['no ' + ${JSON.stringify(selector)}];
        const r = box.getBoundingClientRect();
        const faults = [];
        if (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight) {
          faults.push(\`\${${JSON.stringify(selector)}} at \${r.left},\${r.top} to \${r.right},\${r.bottom} in \${innerWidth} x \${innerHeight}\`);
        }
        for (const item of ${items ? `box.querySelectorAll(${JSON.stringify(items)})` : "[]"}) {
          const i = item.getBoundingClientRect();
          const hit = document.elementFromPoint(i.left + i.width / 2, i.top + i.height / 2);
          if (!item.contains(hit)) faults.push(\`\${item.textContent.trim()} covered by \${hit?.className}\`);
        }
        return faults;
      })()`),
    // The panel as it is drawn, cut from a screenshot of the whole screen.
    async shot(name) {
      await page.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))");
      const g = await x.geometry(id);
      const whole = path.join(shots, `${name}-screen.png`);
      await x.screenshot(whole);
      await run("convert", [whole, "-crop", `${g.width}x${g.height}+${g.x}+${g.y}`, "+repage", path.join(shots, `${name}.png`)]);
    },
    // The tab's view, by a click on its button unless it is shown.
    async showTab(label) {
      if (!(await page.evaluate(`document.querySelector('.tab-btn.active')?.textContent === ${JSON.stringify(label)}`))) {
        await driver.click(".tab-btn", label);
      }
      await driver.waitFor(".tab-btn.active", label);
    },
    tasksFile: () => dataFile("tasks.json"),
    settingsFile: () => dataFile("settings.json"),
  };
  return driver;
}

// The oldest card's menu, its 修改状态 and the status menu that opens, each by a real click.
async function oldestCardMenu(panel, count, shot) {
  await waitFor(
    () =>
      panel.evaluate(`(() => {
        const list = document.querySelector('.panel-content');
        list.scrollTop = list.scrollHeight;
        return document.querySelectorAll('.task-card').length === ${count} &&
          list.scrollTop + list.clientHeight >= list.scrollHeight - 1;
      })()`),
    { what: `all ${count} cards, scrolled to the end` },
  );
  await panel.click(".task-menu-btn", undefined, -1);
  await waitFor(() => panel.evaluate("document.querySelector('.task-menu-dropdown, .modal-overlay') !== null"), {
    what: "an answer to the click on the oldest card's ⋮",
  });
  assert.deepEqual(await panel.outside(".task-menu-dropdown", ".task-menu-item"), []);
  if (shot) await panel.shot(shot);
  await panel.click(".task-menu-item", "⚙ 修改状态");
  await panel.waitFor(".task-status-menu");
  assert.deepEqual(await panel.outside(".task-status-menu", ".status-option"), []);
  const oldest = uuid("8000", 0);
  await panel.click(".task-status-menu .status-option span", "进行中");
  await waitFor(() => panel.tasksFile().find((t) => t.id === oldest).status === "InProgress", {
    what: "the oldest task in progress",
  });
  await panel.gone(".task-status-menu");
}

describe("the tasks view of a list longer than the panel", () => {
  let app;
  let panel;

  // Eight tasks, the newest titled with leading blanks, three in the middle with four steps each.
  const tasks = [];
  for (let n = 0; n < 7; ++n) {
    const steps = n >= 3 && n <= 5 ? [1, 2, 3, 4].map((s) => step(n, s, `步骤 ${n}.${s}`)) : [];
    tasks.push(task(n, { steps }));
  }
  tasks.push(task(7, { title: "   x", steps: [step(7, 1, "  y")] }));

  before(async () => {
    ({ app, panel } = await startWith({ "data/pindle/tasks.json": JSON.stringify(tasks, null, 2) }));
    await waitFor(() => panel.evaluate("document.querySelectorAll('.task-card').length === 8"), { what: "eight cards" });
  });
  after(async () => {
    panel?.page.close();
    await app?.stop();
  });

  test("the oldest card's ⋮ opens its menu at the end of a list of 8", async () => {
    await oldestCardMenu(panel, 8, "pointer-list-end-menu");
  });

  test("the status menus opened at the bottom edge stay inside the window", async () => {
    // A card's ⋮ just above the floating buttons: its 修改状态 lies near the bottom edge.
    await panel.scrollToBottomEdge(".task-menu-btn", 145, 4);
    await panel.click(".task-menu-btn", undefined, 4);
    await panel.click(".task-menu-item", "⚙ 修改状态");
    await panel.waitFor(".task-status-menu");
    assert.deepEqual(await panel.outside(".task-status-menu", ".status-option"), []);
    await panel.shot("pointer-menu-bottom-edge");
    await panel.click(".task-status-menu .status-option span", "进行中");
    await waitFor(() => panel.tasksFile().find((t) => t.id === uuid("8000", 3)).status === "InProgress", {
      what: "task 3 in progress",
    });

    // A step's mark 20 px above the bottom edge.
    const marks = ".step .step-checkbox";
    await panel.scrollToBottomEdge(marks, 20, 6);
    const [title, content] = await panel.evaluate(`(() => {
      const mark = document.querySelectorAll(${JSON.stringify(marks)})[6];
      return [mark.closest('.task-card').querySelector('.task-title-text').textContent, mark.closest('.step').querySelector('.step-content').textContent];
    })()`);
    await panel.click(marks, undefined, 6);
    await panel.waitFor(".status-menu");
    assert.deepEqual(await panel.outside(".status-menu", ".status-option"), []);
    await panel.click(".status-menu .status-option span", "进行中");
    const status = () => panel.tasksFile().find((t) => t.title === title).steps.find((s) => s.content === content).status;
    await waitFor(() => status() === "InProgress", { what: `${content} in progress` });

    await panel.click(".floating-more-btn");
    await panel.waitFor(".floating-dropdown");
    assert.deepEqual(await panel.outside(".floating-dropdown", ".more-dropdown-item"), []);
    await panel.click(".floating-more-btn");
    await panel.gone(".floating-dropdown");
  });

  test("a title and a step keep their leading blanks", async () => {
    await panel.evaluate("document.querySelector('.panel-content').scrollTop = 0");
    // How far the first letter stands from where the text begins.
    const indent = (selector, text) =>
      panel.evaluate(`(() => {
        const e = [...document.querySelectorAll(${JSON.stringify(selector)})].find((e) => e.textContent === ${JSON.stringify(text)});
        const range = document.createRange();
        range.setStart(e.firstChild, ${text.length - 1});
        range.setEnd(e.firstChild, ${text.length});
        const box = e.getBoundingClientRect();
        return range.getBoundingClientRect().left - box.left - parseFloat(getComputedStyle(e).paddingLeft);
      })()`);
    const title = await indent(".task-title-text", "   x");
    const content = await indent(".step-content", "  y");
    // A blank is about a third of the font size: 15 px for the title, 13 px for the step.
    assert.ok(title > 3 * 3, `the title's x stands ${title} px in`);
    assert.ok(content > 2 * 3, `the step's y stands ${content} px in`);
    await panel.shot("pointer-blanks");
  });
  test("a double click on the last card of the scrolled list edits that card and collapses nothing", async () => {
    const collapsedBefore = panel.settingsFile().collapsed_tasks;
    await panel.evaluate("document.querySelector('.panel-content').scrollTop = 1e6");
    await panel.doubleClick(".task-title-text", undefined, -1);
    await panel.waitFor(".modal h3", "修改任务");
    assert.equal(await panel.evaluate("document.querySelector('.modal input').value"), "任务 0");
    await panel.click(".modal .cancel-btn", "取消");
    await panel.gone(".modal-overlay");

    // A single click on the first card toggles it once its double-click time has passed: by then the
    // first click of the double click would have toggled the last card.
    await panel.evaluate("document.querySelector('.panel-content').scrollTop = 0");
    await panel.click(".task-title-text", "x");
    const collapsed = await waitFor(
      () => {
        const stored = panel.settingsFile().collapsed_tasks;
        return stored.includes(uuid("8000", 7)) && stored;
      },
      { what: "the first card collapsed in settings.json" },
    );
    assert.deepEqual(collapsed, [...collapsedBefore, uuid("8000", 7)]);
  });

});

describe("a long task list, the calendar and a tag bar that scrolls", () => {
  let app;
  let panel;

  // The last shown day of three calendar weeks: next week's Sunday.
  const now = new Date();
  const lastSunday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - ((now.getDay() + 6) % 7) + 13);
  const tasks = [];
  for (let n = 0; n < 30; ++n) {
    const start = n >= 24 ? `${localDate(lastSunday)}T${two(n - 14)}:00` : "2025-01-01T09:00";
    tasks.push(task(n, { start_time: start, title: n >= 24 ? `周日 ${n}` : `任务 ${n}` }));
  }
  // Sixty tags over nine ideas, and fifteen older ideas without tags: 24 cards, eight full rows of the
  // grid, more than the view holds.
  const tags = Array.from({ length: 60 }, (_, n) => `tag${two(n)}`);
  const ideas = Array.from({ length: 24 }, (_, n) => ({
    id: uuid("a000", n),
    title: `想法 ${n}`,
    content: "内容",
    status: "Pending",
    tags: tags.filter((_, t) => t % 9 === n),
    attachments: [],
    created_at: "2026-03-01T06:00:00Z",
    updated_at: n < 9 ? `2026-03-01T06:${two(n)}:00Z` : `2026-02-01T06:${two(n)}:00Z`,
  }));

  before(async () => {
    ({ app, panel } = await startWith({
      "data/pindle/tasks.json": JSON.stringify(tasks, null, 2),
      "data/pindle/ideas.json": JSON.stringify(ideas, null, 2),
    }));
  });
  after(async () => {
    panel?.page.close();
    await app?.stop();
  });

  test("the oldest card's ⋮ opens its menu at the end of a list of 30", async () => {
    await oldestCardMenu(panel, 30);
    await panel.shot("pointer-list-end");
  });

  test("the calendar's status menu and popover near its bottom right corner stay inside the window", async () => {
    await panel.showTab("📅日程");
    // Three weeks: 1028 x 635, and the page laid out at that size.
    await waitFor(async () => {
      const g = await x.geometry(panel.id);
      return g.width === 1028 && g.height === 635 && panel.evaluate("innerWidth === 1028 && innerHeight === 635");
    }, { what: "the panel at the calendar's size" });
    const cell = ".cal-day-cell:last-of-type";
    await panel.waitFor(`.cal-week-row:last-of-type ${cell} .cal-task-item`);
    // The lowest item the day's list shows whole.
    const index = await panel.evaluate(`(() => {
      const list = document.querySelector('.cal-week-row:last-of-type ${cell} .cal-day-tasks').getBoundingClientRect();
      const items = [...document.querySelectorAll('.cal-week-row:last-of-type ${cell} .cal-task-item')];
      return items.findLastIndex((item) => item.getBoundingClientRect().bottom <= list.bottom);
    })()`);
    assert.ok(index >= 3, `item ${index} is the lowest seen`);
    // Right of the item's middle, so that the menu, as wide as the item, would pass the window's right edge.
    await panel.click(`.cal-week-row:last-of-type ${cell} .cal-task-item`, undefined, index, 30);
    await panel.waitFor(".status-menu");
    await panel.waitFor(".task-popover");
    assert.deepEqual(await panel.outside(".status-menu", ".status-option"), []);
    assert.deepEqual(await panel.outside(".task-popover"), []);
    await panel.shot("pointer-calendar-corner");
    await x.key("Escape");
    await panel.gone(".status-menu");
  });

  test("a chip far along the tag bar, scrolled to with the wheel, selects its tag where it is clicked", async () => {
    await panel.showTab("💡想法");
    await waitFor(() => panel.evaluate("document.querySelectorAll('.tag-filter-item').length === 61"), { what: "61 chips" });
    const chip = "tag47";
    const shown = () =>
      panel.evaluate(`(() => {
        const bar = document.querySelector('.tag-scroll-container').getBoundingClientRect();
        const r = [...document.querySelectorAll('.tag-filter-item')].find((e) => e.textContent === ${JSON.stringify(chip)}).getBoundingClientRect();
        return r.left >= bar.left && r.right <= bar.right;
      })()`);
    const scrolled = () => panel.evaluate("document.querySelector('.tag-scroll-container').scrollLeft");
    const [dx, dy] = await panel.centre(".tag-filter-item", "全部");
    while (!(await shown())) {
      const before = await scrolled();
      assert.ok(before < 10000, "the bar scrolls on");
      await x.click(panel.id, dx + 100, dy, 5);
      await waitFor(async () => (await scrolled()) > before, { what: "the bar scrolled sideways by the wheel" });
    }
    await panel.shot("pointer-tag-bar");
    await panel.click(".tag-filter-item", chip);
    await panel.waitFor(".tag-filter-item.active", chip);
    assert.equal(await panel.evaluate("document.querySelectorAll('.tag-filter-item.active').length"), 1);
    assert.deepEqual(
      await panel.evaluate("[...document.querySelectorAll('.idea-card-title-text')].map((e) => e.textContent)"),
      [`想法 ${47 % 9}`],
    );
    // A second click on it selects none again.
    await panel.click(".tag-filter-item", chip);
    await panel.waitFor(".tag-filter-item.active", "全部");
  });

  test("an idea card's menu at the bottom edge stays inside the window", async () => {
    await panel.showTab("💡想法");
    await waitFor(() => panel.evaluate("document.querySelectorAll('.idea-card').length >= 9"), { what: "nine cards" });
    await panel.scrollToBottomEdge(".idea-card-menu-btn", 40, 6);
    await panel.click(".idea-card-menu-btn", undefined, 6);
    await panel.waitFor(".idea-card-menu");
    assert.deepEqual(await panel.outside(".idea-card-menu", ".menu-item"), []);
    await panel.click(".idea-card-menu-btn", undefined, 6);
    await panel.gone(".idea-card-menu");
  });

  test("the last card's ⋮ in the grid's right column opens its menu at the end of the scrolled grid", async () => {
    await panel.showTab("💡想法");
    await waitFor(
      () =>
        panel.evaluate(`(() => {
          const grid = document.querySelector('.ideas-content');
          grid.scrollTop = grid.scrollHeight;
          return document.querySelectorAll('.idea-card').length === ${ideas.length} &&
            grid.scrollTop + grid.clientHeight >= grid.scrollHeight - 1;
        })()`),
      { what: `all ${ideas.length} idea cards, scrolled to the end` },
    );
    // The oldest idea comes last, at the right end of the last row, below the floating +.
    const last = await panel.evaluate(`(() => {
      const buttons = [...document.querySelectorAll('.idea-card-menu-btn')];
      const right = Math.max(...buttons.map((b) => b.getBoundingClientRect().right));
      return buttons.findLastIndex((b) => b.getBoundingClientRect().right === right);
    })()`);
    assert.equal(last, ideas.length - 1);
    await panel.click(".idea-card-menu-btn", undefined, last);
    await waitFor(() => panel.evaluate("document.querySelector('.idea-card-menu, .modal-overlay') !== null"), {
      what: "an answer to the click on the last card's ⋮",
    });
    assert.deepEqual(await panel.outside(".idea-card-menu", ".menu-item"), []);
    await panel.shot("pointer-ideas-end-menu");
    await panel.click(".idea-card-menu-btn", undefined, last);
    await panel.gone(".idea-card-menu");

    // The + lies clear of the card, and a click on it opens the new idea's dialog.
    const overlap = await panel.evaluate(`(() => {
      const card = [...document.querySelectorAll('.idea-card')].at(-1).getBoundingClientRect();
      const add = document.querySelector('.fab-add').getBoundingClientRect();
      return Math.max(0, Math.min(card.bottom, add.bottom) - Math.max(card.top, add.top)) *
        Math.max(0, Math.min(card.right, add.right) - Math.max(card.left, add.left));
    })()`);
    assert.equal(overlap, 0, "the last card and the + overlap");
    await panel.click(".fab-add");
    await panel.waitFor(".modal-content h3", "记录想法");
    await x.key("Escape");
    await panel.gone(".modal-overlay");
  });
});
