// The desktop as a user meets it, with a window manager and a compositor: fast drags of the ball, the
// ball brought back by the tray after the window manager hid it, and pages that stay on their own page.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

import {
  ballPagePlaced,
  dragRegionSpot,
  launch,
  onlyWindowNamed,
  openPage,
  sessionBusName,
  targets,
  waitFor,
  withWhatHappened,
  x,
} from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const xdotool = (...args) => run("xdotool", args.map(String));
const gdbus = async (...args) => (await run("gdbus", ["call", "--session", ...args])).stdout;
const isPage = (name) => (url) => url === `pindle://localhost/${name}`;
// A start on a busy machine (tests run side by side) can take longer than the harness's usual wait.
const starting = { timeout: 30000 };

const BALL = "岚札";
const PANEL = "岚札 - 任务管理";
const BALL_HALF = 25;

const onlyWindow = (name) => onlyWindowNamed(name, starting);

// The tray has no host under Xvfb; its menu is on the session bus all the same, as the indicator's
// D-Bus menu. Clicks the item with that label, as a tray host would.
async function clickTrayItem(app, label) {
  const owner = await sessionBusName(app.pid);
  assert.ok(owner, "the program is on the session bus");
  const menu = ["--dest", owner, "--object-path", "/org/ayatana/NotificationItem/pindle/Menu"];
  const layout = await gdbus(...menu, "--method", "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]");
  const id = new RegExp(`\\((\\d+), \\{[^}]*'label': <'${label}'>`).exec(layout)?.[1];
  assert.ok(id, `the tray menu has ${label}: ${layout}`);
  await gdbus(...menu, "--method", "com.canonical.dbusmenu.Event", "--", id, "clicked", "<0>", "0");
}

// Whichever page starts first, the panel's first place is beside the ball where the ball stands once the
// ball page has put it at the right edge: 1230 - 600 - 10 on its left, 375 + 25 - 650 / 2 from the top.
test("ten starts in a row open the panel beside the ball", async () => {
  for (let start = 1; start <= 10; start++) {
    const app = await launch(program);
    try {
      const ballId = await onlyWindow(BALL);
      const panelId = await onlyWindow(PANEL);
      await waitFor(async () => {
        const g = await x.geometry(ballId);
        return g.x === 1230 && g.y === 375;
      }, { what: `the ball at its start place (start ${start})`, ...starting });
      let g;
      await waitFor(async () => {
        g = await x.geometry(panelId);
        return g.viewable && g.x === 620 && g.y === 75;
      }, { what: `the panel beside the ball (start ${start})` }).catch((error) => {
        throw new Error(`${error.message}: it stands at (${g?.x}, ${g?.y})`);
      });
    } catch (error) {
      // What the program and its pages had done by then, for a failure on a machine nobody watches.
      const pages = await targets(app.port).then((list) => list.map((t) => t.url).join(", "), (e) => e.message);
      const windows = await x.describeWindowsOf(app.pid);
      throw new Error(
        `${error.message} (start ${start}); pages: ${pages}; windows: ${windows}\nits output:\n${app.stdout()}\n${app.stderr()}`,
      );
    } finally {
      await app.stop();
    }
  }
});

describe("one running program", () => {
  let app;
  let ball;
  let ballId;

  before(async () => {
    // xdotool sleeps between the presses of a double press; on a loaded machine that sleep can run past
    // GTK's 400 ms, and the pair is then two single presses. A second is still a double press to a user.
    app = await launch(program, { files: { "home/.config/gtk-3.0/settings.ini": "[Settings]\ngtk-double-click-time=1000\n" } });
    ball = await openPage(app.port, isPage("index.html"), starting);
    await ballPagePlaced(app, starting);
    ballId = await onlyWindow(BALL);
    // At the right edge, half-way down the 1280 x 800 screen.
    await waitFor(async () => {
      const g = await x.geometry(ballId);
      return g.x === 1230 && g.y === 375;
    }, { what: "the ball at its start place" });
  });
  after(async () => {
    ball?.close();
    await app?.stop();
  });

  // The floating ball's moves as the log shows them, from the line `from` on.
  const ballMoves = (from) =>
    app.stdout().split("\n").slice(from).flatMap((line) => {
      const match = /^\[Window\] move_window: label=floatball, pos=\((-?[\d.]+), (-?[\d.]+)\)$/.exec(line);
      return match ? [[Number(match[1]), Number(match[2])]] : [];
    });

  for (const [step, count] of [[-30, 20], [40, 12]]) {
    test(`a fast drag (${Math.abs(step)} px per event at 60 Hz) ends with the ball under the pointer, every move forward`, async () => {
      const start = await x.geometry(ballId);
      const from = app.stdout().split("\n").length - 1;
      const pointer = { x: start.x + BALL_HALF, y: start.y + BALL_HALF };
      const at = (i) => ({ x: pointer.x + i * step, y: pointer.y + (i * step) / 10 });
      await xdotool("mousemove", pointer.x, pointer.y, "mousedown", 1);
      await sleep(100);  // as a hand does, and GTK takes the press before the moves
      // One pointer event per call: moves chained in one call reach the page only at their end.
      for (let i = 1; i <= count; i++) {
        await xdotool("mousemove", at(i).x, at(i).y);
        await sleep(16);
      }
      await xdotool("mouseup", 1);
      const end = at(count);

      let last;
      await waitFor(async () => {
        last = await x.geometry(ballId);
        return last.x === end.x - BALL_HALF && last.y === end.y - BALL_HALF;
      }, { what: "the ball under the pointer" }).catch((error) => {
        throw new Error(`${error.message}: pointer at (${end.x}, ${end.y}), ball at (${last.x}, ${last.y})`);
      });
      const moves = ballMoves(from);
      assert.ok(moves.length > 1, `the page moved the ball: ${JSON.stringify(moves)}`);
      const back = moves.filter((move, i) => i > 0 && Math.sign(move[0] - moves[i - 1][0]) === -Math.sign(step));
      assert.deepEqual(back, [], `moves that went back, in ${JSON.stringify(moves)}`);
    });
  }

  test("a double press on the panel header's free area maximises the panel, another restores it; a press and drag moves it", async () => {
    const panel = await openPage(app.port, isPage("panel.html"));
    try {
      const panelId = await onlyWindow(PANEL);
      const spot = await dragRegionSpot(panel);
      assert.ok(spot, "the header has a free spot");
      const maximised = async () => /_NET_WM_STATE_MAXIMIZED_HORZ/.test(await x.property(panelId, "_NET_WM_STATE"));
      const normal = await x.geometry(panelId);
      // What the page heard of each press, for a failure to show.
      await panel.evaluate(`window.presses = [];
        document.addEventListener('mousedown', (e) => presses.push([e.detail, Math.round(e.timeStamp)]), true); 0`);
      const heard = async (wait) =>
        wait.catch(async (error) => {
          throw new Error(`${error.message}; the page heard presses [count, ms]: ${await panel.evaluate("JSON.stringify(presses)")}`);
        });
      for (const delay of [60, 200]) {
        const g = await x.geometry(panelId);
        await xdotool("mousemove", g.x + spot, g.y + 20, "click", "--repeat", 2, "--delay", delay, 1);
        await heard(waitFor(maximised, { what: `the panel maximised (presses ${delay} ms apart)` }));
        await waitFor(async () => (await x.geometry(panelId)).width === 1280, { what: "the panel screen-wide" });
        await xdotool("mousemove", spot, 20, "click", "--repeat", 2, "--delay", delay, 1);
        await heard(waitFor(async () => !(await maximised()), { what: `the panel restored (presses ${delay} ms apart)` }));
        await waitFor(async () => {
          const back = await x.geometry(panelId);
          return back.x === normal.x && back.y === normal.y && back.width === normal.width;
        }, { what: "the panel at its place and size again" });
      }

      // The header still drags: pressed, moved in steps, released.
      const from = await x.geometry(panelId);
      const [dx, dy] = [-120, 60];
      await xdotool("mousemove", from.x + spot, from.y + 20, "mousedown", 1);
      for (let i = 1; i <= 4; i++) {
        await sleep(50);
        await xdotool("mousemove", from.x + spot + (dx * i) / 4, from.y + 20 + (dy * i) / 4);
      }
      await xdotool("mouseup", 1);
      await waitFor(async () => {
        const to = await x.geometry(panelId);
        return to.x === from.x + dx && to.y === from.y + dy;
      }, { what: "the panel dragged by the header" });
    } finally {
      panel.close();
    }
  });

  test("the tray's 显示悬浮球 brings the ball back, on top, after show-desktop, minimise and unmap", async () => {
    const place = await x.geometry(ballId);
    const showingDesktop = async () => /= 1$/.test(await x.rootProperty("_NET_SHOWING_DESKTOP"));
    const hideWays = {
      "show-desktop": async () => {
        const events = await x.watch("root");
        await x.key("super+d");  // openbox's own key for it
        await waitFor(showingDesktop, { what: "the desktop shown" }).catch(async (error) => {
          const log = await readFile(`${process.env.E2E_SESSION}/openbox.log`, "utf8").catch((e) => e.message);
          const active = await x.rootProperty("_NET_ACTIVE_WINDOW").catch((e) => e.message);
          const told = await withWhatHappened(error, events, ball);
          throw new Error(`${told.message}; ${await x.rootProperty("_NET_SHOWING_DESKTOP")}; ${active}; ` +
            `windows: ${await x.describeWindowsOf(app.pid)}; openbox: ${log}`);
        }).finally(events.stop);
      },
      minimise: () => xdotool("windowminimize", ballId),
      unmap: () => xdotool("windowunmap", ballId),
    };
    for (const [way, hide] of Object.entries(hideWays)) {
      await hide();
      await waitFor(async () => !(await x.geometry(ballId)).viewable, { what: `the ball gone (${way})` });
      await clickTrayItem(app, "显示悬浮球");
      const back = await waitFor(async () => {
        const g = await x.geometry(ballId);
        return g.viewable && g;
      }, { what: `the ball back after ${way}` });
      assert.deepEqual([back.x, back.y], [place.x, place.y], `the ball where it stood (${way})`);
      assert.match(await x.property(ballId, "_NET_WM_STATE"), /_NET_WM_STATE_ABOVE/, `on top after ${way}`);
      assert.match(await x.property(ballId, "_NET_WM_STATE"), /_NET_WM_STATE_SKIP_TASKBAR/, `no taskbar entry (${way})`);
      assert.equal(await showingDesktop(), false, `the desktop no longer shown (${way})`);
    }
    // It still takes the pointer: a right press opens its menu.
    const menu = await x.windowsNamed("岚札 - 菜单");
    assert.equal(menu.length, 0);
    await x.click(ballId, BALL_HALF, BALL_HALF, 3);
    await onlyWindow("岚札 - 菜单");
  });

  test("a page sent to about:blank stays on its own page, with its commands", async () => {
    for (const name of ["contextmenu.html", "index.html"]) {
      const page = name === "index.html" ? ball : await openPage(app.port, isPage(name));
      try {
        await page.evaluate("location = 'about:blank'; null");
        // Refused, the navigation leaves nothing to wait for: give an allowed one ample time to show.
        await assert.rejects(
          waitFor(async () => (await targets(app.port)).some((t) => t.url === "about:blank"), { timeout: 2000 }),
          /timed out/,
          `${name} went to about:blank`,
        );
        assert.equal(await page.evaluate("location.href"), `pindle://localhost/${name}`);
        assert.equal(await page.evaluate("hostBridge.invoke('get_app_version')"), "3.1.7");
      } finally {
        if (page !== ball) page.close();
      }
    }
  });
});
