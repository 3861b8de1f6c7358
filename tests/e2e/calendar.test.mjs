// The calendar in the real program, driven by real clicks: the tab switch and the week-count cycle size
// the panel as the shell computes it and settings.json follows; a task's status changes from its cell's
// menu; the holidays come from a local server once, land in the page's storage, and after a restart come
// from there alone. Runs in a network of its own (own-network.sh): the program's pages were built with
// their holiday source at 127.0.0.1:E2E_HOLIDAY_PORT. Screenshots of 1, 3 and 4 weeks go to the folder
// in E2E_SHOTS, else to the session's scratch folder.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { launch, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE_LOCAL_HOLIDAYS;
const holidayPort = Number(process.env.E2E_HOLIDAY_PORT);
const shots = process.env.E2E_SHOTS ?? process.env.E2E_TMP;
const starting = { timeout: 30000 };
const PANEL = "岚札 - 任务管理";
const isPanel = (url) => url === "pindle://localhost/panel.html";

const two = (n) => String(n).padStart(2, "0");
const dayText = (date) => `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
const today = new Date();
const year = today.getFullYear();
// A make-up workday beside today in the same year, so that the year's one file holds both.
const beside = new Date(year, today.getMonth(), today.getDate() + (today.getDate() > 1 ? -1 : 1));

const created = "2025-06-01T08:00:00Z";
const review = {
  id: "t-review", title: "代码评审", status: "Pending", created_at: created, updated_at: created,
  start_time: `${dayText(today)}T14:00`, end_time: `${dayText(today)}T15:00`, description: "",
  notification_enabled: null, steps: [],
};

// The holiday source: one year file in the form the pages read, and a count of the requests.
function holidayServer() {
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    if (request.url !== `/npm/chinese-days/dist/years/${year}.json`) {
      response.writeHead(404, { "Access-Control-Allow-Origin": "*" });
      return response.end("not found");
    }
    response.writeHead(200, { "Content-Type": "application/json", "Access-Control-Allow-Origin": "*" });
    response.end(JSON.stringify({
      holidays: { [dayText(today)]: "Test Day,测试节,1" },
      workdays: { [dayText(beside)]: "Test Day,测试节,1" },
      inLieuDays: {},
    }));
  });
  return new Promise((resolve) => server.listen(holidayPort, "127.0.0.1", () => resolve({ server, requests })));
}

// Every file of the pages' web storage, read whole: the cache is on disk once its key is in one of them.
function storageHolds(folder, key) {
  const wanted = [Buffer.from(key, "utf8"), Buffer.from(key, "utf16le")];
  const files = (dir) =>
    readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
      const file = path.join(dir, entry.name);
      return entry.isDirectory() ? files(file) : [file];
    });
  try {
    return files(folder).some((file) => {
      const bytes = readFileSync(file);
      return wanted.some((needle) => bytes.includes(needle));
    });
  } catch {
    return false;
  }
}

async function onlyWindow(name) {
  const [id, ...more] = await waitFor(async () => {
    const ids = await x.windowsNamed(name);
    return ids.length > 0 && ids;
  }, { what: `a visible window named ${name}`, ...starting });
  assert.equal(more.length, 0, `one window named ${name}`);
  return id;
}

async function waitForSize(id, width, height) {
  let g;
  return waitFor(async () => {
    g = await x.geometry(id);
    return g.viewable && g.width === width && g.height === height && g;
  }, { what: `the panel at ${width} x ${height}` }).catch((error) => {
    throw new Error(`${error.message}: it is ${g?.width} x ${g?.height} at (${g?.x}, ${g?.y}), ${g?.mapState}`);
  });
}

// A real click on the middle of the first element that matches. The page lays itself out for a new
// window size a little after the window has it (the header's tabs move with the width): the element's
// place is read once the page has the window's size and has painted it.
async function clickOn(page, windowId, selector) {
  const { width, height } = await x.geometry(windowId);
  await waitFor(
    () => page.evaluate(`window.innerWidth === ${width} && window.innerHeight === ${height} &&
      new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))`),
    { what: `the page laid out for ${width} x ${height}` },
  );
  const [cx, cy] = await waitFor(
    () => page.evaluate(`(() => {
      const box = document.querySelector(${JSON.stringify(selector)})?.getBoundingClientRect();
      return box && box.width > 0 && [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
    })()`),
    { what: `${selector} on screen` },
  );
  await x.click(windowId, cx, cy);
}

// The screen once the page has laid itself out for the panel's new height and painted that, with the
// pointer off the panel (no tooltip, no hover look).
async function screenshot(page, height, name) {
  await x.pointerTo(5, 795);
  await waitFor(
    () => page.evaluate(`window.innerHeight === ${height} &&
      new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))`),
    { what: "the page laid out for the new height" },
  );
  await x.screenshot(path.join(shots, name));
}

// Three weeks are 158 x 3 + 161 high; the panel never gets lower than its minimum height of 400.
const calendarHeight = (weeks) => Math.max(400, 158 * weeks + 161);

describe("the calendar of one running program", () => {
  const root = path.join(process.env.E2E_TMP, "calendar");
  const env = { HOME: root, XDG_DATA_HOME: path.join(root, "data"), XDG_CACHE_HOME: path.join(root, "cache") };
  const dataDir = path.join(root, "data", "pindle");
  const settingsFile = path.join(dataDir, "settings.json");
  const tasksFile = path.join(dataDir, "tasks.json");
  let holidays;
  let app;
  let panel;
  let panelId;

  const start = async () => {
    app = await launch(program, { env });
    panel = await openPage(app.port, isPanel, starting);
    panelId = await onlyWindow(PANEL);
  };
  const stop = async () => {
    panel?.close();
    panel = undefined;
    await app?.stop();
  };
  const storedSettings = () => JSON.parse(readFileSync(settingsFile, "utf8"));

  before(async () => {
    holidays = await holidayServer();
    mkdirSync(dataDir, { recursive: true });
    writeFileSync(tasksFile, JSON.stringify([review], null, 2));
    // A flag that the file lacks reads as off.
    const settings = { active_tab: "tasks", calendar_weeks: 3, calendar_task_strikethrough: true };
    writeFileSync(settingsFile, JSON.stringify(settings, null, 2));
    await start();
  });
  after(async () => {
    await stop();
    holidays?.server.close();
  });

  test("the calendar tab resizes the panel for the stored three weeks", async () => {
    await waitForSize(panelId, 600, 650);
    await clickOn(panel, panelId, ".tab-btn:nth-child(2)");
    await waitForSize(panelId, 1028, calendarHeight(3));
    assert.equal(await panel.evaluate("document.querySelectorAll('.cal-week-row').length"), 3);
    await waitFor(() => storedSettings().active_tab === "calendar", { what: "the tab in settings.json" });
    await waitFor(() => panel.evaluate("document.querySelectorAll('.holiday-badge').length === 1"), {
      what: "the holiday badge",
    });
    await screenshot(panel, calendarHeight(3), "calendar-3-weeks.png");
  });

  test("the week-count button cycles 4, 1, 2, 3; the panel and settings.json follow", async () => {
    for (const weeks of [4, 1, 2, 3]) {
      await clickOn(panel, panelId, ".cal-week-count-btn");
      await waitForSize(panelId, 1028, calendarHeight(weeks));
      await waitFor(() => storedSettings().calendar_weeks === weeks, { what: `${weeks} weeks in settings.json` });
      assert.equal(await panel.evaluate("document.querySelector('.cal-week-count-btn').textContent"), `显示${weeks}周`);
      assert.equal(await panel.evaluate("document.querySelectorAll('.cal-week-row').length"), weeks);
      if (weeks !== 2) await screenshot(panel, calendarHeight(weeks), `calendar-${weeks}-week${weeks > 1 ? "s" : ""}.png`);
    }
  });

  test("the holiday and make-up badges come from the local source, and the year is cached", async () => {
    const badges = await panel.evaluate(`[...document.querySelectorAll('.cal-day-cell')].map((cell) =>
      [cell.querySelector('.cal-day-num').textContent,
       [...cell.querySelectorAll('.cal-day-badge')].map((b) => b.className.replace('cal-day-badge ', '') + ':' + b.textContent)])
      .filter(([, list]) => list.some((b) => !b.startsWith('weekend')))`);
    const num = (date) => `${date.getMonth() + 1}/${date.getDate()}`;
    const weekend = (date) => ({ 6: ["weekend-badge:周六"], 0: ["weekend-badge:周日"] })[date.getDay()] ?? [];
    assert.deepEqual(
      Object.fromEntries(badges),
      {
        [num(today)]: ["today-badge:今日", "holiday-badge:测试节", ...weekend(today)],
        [num(beside)]: ["workday-badge:加班", ...weekend(beside)],
      },
    );
    assert.deepEqual(holidays.requests, [`/npm/chinese-days/dist/years/${year}.json`]);
    assert.deepEqual(JSON.parse(await panel.evaluate(`localStorage.getItem('pindle_holidays_${year}')`)), {
      holidays: { [dayText(today)]: "测试节" },
      workdays: [dayText(beside)],
    });
  });

  test("a task's status changes from its cell's menu, in the cell and in tasks.json", async () => {
    await clickOn(panel, panelId, ".cal-day-cell.today .cal-task-item");
    await waitFor(() => panel.evaluate("!!document.querySelector('.status-menu')"), { what: "the status menu" });
    await clickOn(panel, panelId, ".status-menu .status-option:nth-child(2)");
    await waitFor(() => JSON.parse(readFileSync(tasksFile, "utf8"))[0].status === "Completed", {
      what: "the task completed in tasks.json",
    });
    await waitFor(
      () => panel.evaluate("document.querySelector('.cal-day-cell.today .cal-task-item').className === 'cal-task-item strikethrough'"),
      { what: "the item struck through" },
    );
    assert.equal(await panel.evaluate("document.querySelector('.status-menu')"), null);
  });

  test("a task added with a day's + shows in that cell and lands in tasks.json on that day", async () => {
    const tomorrow = new Date(year, today.getMonth(), today.getDate() + 1);
    const cell = `[...document.querySelectorAll('.cal-day-cell')].find((c) =>
      c.querySelector('.cal-day-num').textContent === '${tomorrow.getMonth() + 1}/${tomorrow.getDate()}')`;
    await panel.evaluate(`${cell}.querySelector('.cal-day-add-btn').id = 'add-tomorrow'`);
    await clickOn(panel, panelId, "#add-tomorrow");
    await waitFor(() => panel.evaluate("document.activeElement?.placeholder === '输入任务名称...'"), {
      what: "the new-task dialog with its title field focused",
    });
    await x.type("Plan the trip");
    await x.key("Return");
    const stored = await waitFor(() => JSON.parse(readFileSync(tasksFile, "utf8")).find((t) => t.title === "Plan the trip"), {
      what: "the new task in tasks.json",
    });
    assert.deepEqual([stored.start_time, stored.end_time], [`${dayText(tomorrow)}T09:00`, `${dayText(tomorrow)}T18:00`]);
    await waitFor(() => panel.evaluate(`${cell}.querySelector('.cal-task-item')?.textContent === 'Plan the trip'`), {
      what: "the task in its cell",
    });
    assert.equal(await panel.evaluate("document.querySelector('.modal-overlay')"), null);
  });

  test("after a restart the cached year is shown without a second fetch", async () => {
    await waitFor(() => storageHolds(path.join(dataDir, "webview"), `pindle_holidays_${year}`), {
      what: "the cache written to disk",
    });
    await stop();
    await start();
    // The stored tab is the calendar now: the page opens on it.
    await waitForSize(panelId, 1028, calendarHeight(3));
    await waitFor(() => panel.evaluate("document.querySelectorAll('.holiday-badge, .workday-badge').length === 2"), {
      what: "the cached badges",
    });
    assert.equal(holidays.requests.length, 1);
  });
});

// At its saved place (620, 75) the 1028-wide calendar would pass the right edge: the window manager pushes
// it left, which is no move of the user's. The tasks tab opens at the saved place again.
test("the window manager's correction of the calendar's place is not saved", async () => {
  const saved = "[\n  620,\n  75\n]";
  const app = await launch(program, { files: { "data/pindle/panel_position.json": saved } });
  let panel;
  try {
    panel = await openPage(app.port, isPanel, starting);
    const panelId = await onlyWindow(PANEL);
    await waitFor(async () => {
      const g = await x.geometry(panelId);
      return g.viewable && g.x === 620 && g.y === 75 && g.width === 600;
    }, { what: "the panel at its saved place" });

    await clickOn(panel, panelId, ".tab-btn:nth-child(2)");
    const corrected = await waitForSize(panelId, 1028, calendarHeight(3));
    await waitFor(async () => (await x.geometry(panelId)).x + 1028 <= 1280, { what: "the calendar kept on the screen" });
    await clickOn(panel, panelId, ".tab-btn:nth-child(1)");
    await waitForSize(panelId, 600, 650);
    let g;
    await waitFor(async () => {
      g = await x.geometry(panelId);
      return g.x === 620 && g.y === 75;
    }, { what: "the tasks tab at the saved place" }).catch((error) => {
      throw new Error(`${error.message}: it stands at (${g.x}, ${g.y}); the calendar stood at x ${corrected.x}`);
    });
    assert.equal(readFileSync(path.join(app.dirs.data, "pindle", "panel_position.json"), "utf8"), saved);
  } finally {
    panel?.close();
    await app.stop();
  }
});
