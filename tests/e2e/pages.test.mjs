// The pages in the real program, driven by real clicks: the ball at the right edge, its context menu
// and the panel beside it, and a reminder card raised by a task that starts in four minutes. The card's
// screenshot goes to the folder in E2E_SHOTS, else to the session's scratch folder (gone afterwards).
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { ballPagePlaced, closeByKeyboard, launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const isPage = (name) => (url) => url === `pindle://localhost/${name}`;
// A start on a busy machine (tests run side by side) can take longer than the harness's usual wait.
const starting = { timeout: 30000 };

// The session's screen is 1280 x 800.
const BALL = "岚札";
const PANEL = "岚札 - 任务管理";
const MENU = "岚札 - 菜单";
const CARD = "通知";
// The menu always asks for the tasks tab at three weeks.
const OPENING = "[Floatball] Showing panel: floatball=(1230, 375), tab=tasks, weeks=3";

// Local "YYYY-MM-DDTHH:MM", the form the pages store start times in.
function localMinute(date) {
  const two = (n) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}T${two(date.getHours())}:${two(date.getMinutes())}`;
}

// Four minutes ahead, cut to the minute: between three and four minutes ahead whenever the first check
// comes (at most a minute after the list arrived), so inside the default five-minute lead time.
const soon = localMinute(new Date(Date.now() + 4 * 60000));
const created = "2025-06-01T08:00:00Z";
const step = (id, content, status, start_time) => ({
  id, content, status, created_at: created, start_time, end_time: "", description: "", notification_enabled: null,
});
const meeting = {
  id: "t-meeting", title: "周会准备", status: "Pending", created_at: created, updated_at: created,
  start_time: soon, end_time: "", description: "带上上周的数据", notification_enabled: null,
  steps: [step("s-print", "打印议程", "Pending", soon), step("s-room", "订会议室", "Completed", "2025-06-01T09:00")],
};

// The one window of that exact name, mapped or not.
async function windowNamed(name) {
  const { stdout } = await run("xdotool", ["search", "--name", `^${name}$`]).catch(() => ({ stdout: "" }));
  const ids = stdout.split("\n").filter(Boolean).map(Number);
  assert.ok(ids.length <= 1, `one window named ${name}`);
  return ids[0];
}

const onlyWindow = (name) => onlyWindowNamed(name, starting);

async function waitForGeometry(id, wanted, what) {
  return waitFor(async () => {
    const g = await x.geometry(id);
    return g.viewable && Object.entries(wanted).every(([key, value]) => g[key] === value) && g;
  }, { what });
}

const hidden = async (id) => !(await x.geometry(id)).viewable;

describe("the pages of one running program", () => {
  let app;
  let ball;
  let ballId;

  before(async () => {
    // The reminder's clock runs from here: the panel page's first check comes a minute after its list.
    app = await launch(program, { files: { "data/pindle/tasks.json": JSON.stringify([meeting], null, 2) } });
    ball = await openPage(app.port, isPage("index.html"), starting);
    await ballPagePlaced(app, starting);
    ballId = await onlyWindow(BALL);
  });
  after(async () => {
    ball?.close();
    await app?.stop();
  });

  test("the ball sits at the right edge of the screen, half-way down", async () => {
    const g = await waitForGeometry(ballId, { x: 1230, y: 375 }, "the ball at (1230, 375)");
    assert.deepEqual([g.width, g.height, g.depth], [50, 50, 32]);
    assert.match(await x.property(ballId, "_NET_WM_STATE"), /_NET_WM_STATE_ABOVE/);
  });

  test("a right click opens the menu left of the ball and below it, which hides itself again", async () => {
    await waitForGeometry(ballId, { x: 1230, y: 375 }, "the ball in place");
    const menuId = await waitFor(() => windowNamed(MENU), { what: "the menu window" });
    assert.ok(await hidden(menuId), "the menu is hidden before the click");

    await x.click(ballId, 25, 25, 3);
    // Ball at x 1230 > 0.66 of 1280: the menu goes to 1230 - 140 - 8, and 50 + 8 below the ball's top.
    const g = await waitForGeometry(menuId, { x: 1082, y: 433 }, "the menu at (1082, 433)");
    assert.deepEqual([g.width, g.height], [120, 80]);
    const menu = await openPage(app.port, isPage("contextmenu.html"));
    try {
      assert.deepEqual(
        await menu.evaluate("[...document.querySelectorAll('.context-menu button')].map((b) => b.textContent)"),
        ["📋打开岚札", "✖退出"],
      );
    } finally {
      menu.close();
    }
    await waitFor(() => hidden(menuId), { what: "the menu hidden by itself", timeout: 15000 });
    // The ball took no drag from the right press.
    assert.deepEqual(await x.geometry(ballId).then((b) => [b.x, b.y]), [1230, 375]);
  });

  test("a left click opens the panel beside the ball, on its left and centred on it", async () => {
    const panelId = await onlyWindow(PANEL);
    // A close request hides the panel without saving its position.
    await closeByKeyboard(panelId, ball);

    await x.click(ballId, 25, 25);
    // 1230 + 60 + 600 is past 1280, so x = 1230 - 600 - 10; y = 375 + 25 - 650 / 2.
    const g = await waitForGeometry(panelId, { x: 620, y: 75 }, "the panel at (620, 75)");
    assert.deepEqual([g.width, g.height], [600, 650]);
    assert.match(app.stdout(), /\[Floatball\] No saved position, calculating based on floatball \(1230, 375\)/);
  });

  test("the menu's open item opens the panel beside the ball, and the menu goes", async () => {
    const panelId = await onlyWindow(PANEL);
    const menuId = await windowNamed(MENU);
    await closeByKeyboard(panelId, ball);

    const showings = () => app.stdout().split("\n").filter((line) => line === OPENING).length;
    const before = showings();
    // Shown by the command rather than the right click, whose own timer hides the menu 3 s later: on a
    // loaded machine that can come before the click, and "the menu goes" must be the item's doing.
    await ball.evaluate("hostBridge.invoke('show_contextmenu', { x: 1082, y: 433 })");
    await waitForGeometry(menuId, { x: 1082, y: 433 }, "the menu shown");
    await x.click(menuId, 60, 18);  // the first item, "打开岚札"
    await waitForGeometry(panelId, { x: 620, y: 75 }, "the panel at (620, 75)");
    await waitFor(() => hidden(menuId), { what: "the menu hidden" });
    assert.equal(showings(), before + 1);
  });

  test("a task starting in four minutes raises the card with its title and body, then its step's", async () => {
    const cardId = await waitFor(async () => (await x.windowsNamed(CARD))[0], {
      what: "the reminder card", timeout: 120000, interval: 250,
    });
    // 20 pixels from the right and bottom edges.
    const g = await waitForGeometry(cardId, { x: 940, y: 540 }, "the card at (940, 540)");
    assert.deepEqual([g.width, g.height, g.depth], [320, 240, 32]);

    const card = await openPage(app.port, isPage("notification.html"));
    try {
      const texts = "[document.getElementById('notif-title').innerText, document.getElementById('notif-body').innerText]";
      // The completed step is left out of the list and the open one numbered 1.
      const taskCard = ["任务提醒", "周会准备\n\n带上上周的数据\n\n步骤:\n1. 打印议程"];
      await waitFor(async () => JSON.stringify(await card.evaluate(texts)) === JSON.stringify(taskCard), {
        what: "the task reminder's texts",
      });
      // The header's gradient gets painted once the card has faded in: blue-violet over the grey desktop.
      await waitFor(async () => {
        const [r, green, b] = await x.pixel(g.x + 160, g.y + 18);
        return b > 200 && r < b && green < b;
      }, { what: "the card's header painted" });
      await x.screenshot(path.join(process.env.E2E_SHOTS ?? process.env.E2E_TMP, "pages-card.png"));

      // The queue holds each card for 10 s before it shows the next reminder.
      const stepCard = ["子任务提醒", "周会准备 > 打印议程"];
      await waitFor(async () => JSON.stringify(await card.evaluate(texts)) === JSON.stringify(stepCard), {
        what: "the step reminder's texts", timeout: 30000, interval: 200,
      });
    } finally {
      card.close();
    }
    // Both went through show_notification, which shows the window and hands the page its texts. (Whether
    // the step's card stays up is left open: the first card's own 10 s may run out just as it comes.)
    const shown = app.stdout().split("\n").filter((line) => line.startsWith("[Notification] Executing script:"));
    assert.equal(shown.length, 2, shown.join("\n"));
    assert.match(shown[0], /\("任务提醒", "周会准备\\n\\n带上上周的数据\\n\\n步骤:\\n1\. 打印议程"\)/);
    assert.match(shown[1], /\("子任务提醒", "周会准备 > 打印议程"\)/);
  });
});
