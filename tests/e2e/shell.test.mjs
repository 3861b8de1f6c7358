// The desktop shell in the real program: its windows and their flags, the global shortcut, the
// panel's saved position, the notification card, and the restore from backups at start.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

import { isAlive, launch, openPage, panelAtLastPlacement, processesMarked, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const isPage = (name) => (url) => url === `pindle://localhost/${name}`;
// A start on a busy machine (tests run side by side) can take longer than the harness's usual wait.
const starting = { timeout: 30000 };

// Every window of that exact name, mapped or not.
async function windowNamed(name) {
  const { stdout } = await run("xdotool", ["search", "--name", `^${name}$`]).catch(() => ({ stdout: "" }));
  const ids = stdout.split("\n").filter(Boolean).map(Number);
  assert.ok(ids.length <= 1, `one window named ${name}`);
  return ids[0];
}

const PANEL = "岚札 - 任务管理";
const MENU = "岚札 - 菜单";
const CARD = "通知";
const task = (id, title) => ({
  id, title, steps: [], status: "Pending",
  created_at: "2025-06-01T08:00:00Z", updated_at: "2025-06-01T08:00:00Z",
  start_time: "2025-06-30T09:00", end_time: "2025-06-30T18:00", description: "", notification_enabled: null,
});

describe("one running program", () => {
  let app;
  let ball;

  before(async () => {
    app = await launch(program);
    ball = await openPage(app.port, isPage("index.html"), starting);
    // The panel page's first render shows the panel.
    await waitFor(async () => (await x.windowsNamed(PANEL)).length === 1, { what: "the panel", ...starting });
  });
  after(async () => {
    ball?.close();
    await app?.stop();
  });

  test("the panel: 600 x 650, frameless, with a taskbar entry and a minimum size", async () => {
    const id = await windowNamed(PANEL);
    const geometry = await x.geometry(id);
    assert.deepEqual([geometry.width, geometry.height, geometry.viewable], [600, 650, true]);
    assert.match(await x.property(id, "_MOTIF_WM_HINTS"), /= 0x2, 0x0, 0x0/);
    assert.doesNotMatch(await x.property(id, "_NET_WM_STATE"), /SKIP_TASKBAR|ABOVE/);
    assert.match(await x.property(id, "WM_NORMAL_HINTS"), /minimum size: 320 by 400/);
  });

  test("week counts far out of range size the panel within what X accepts, and the program runs on", async () => {
    const id = await windowNamed(PANEL);
    for (const weeks of [2147483647, -2147483648, -5]) {
      const refresh = `hostBridge.invoke('panel_refresh', { tab: 'calendar', weeks: ${weeks}, floatballX: 600, floatballY: 300 })`;
      assert.equal(await ball.evaluate(refresh), null);
      const { height } = await x.geometry(id);
      assert.ok(height > 0 && height <= 32767, `height ${height} for ${weeks} weeks`);
    }
    assert.match(app.stdout(), /\[Floatball\] Panel refresh: pos=\(\d+, \d+\), size=\(1028x339302416387\)/);
    assert.equal(await ball.evaluate("hostBridge.invoke('get_app_version')"), "3.1.7");
    await ball.evaluate("hostBridge.invoke('panel_refresh', { tab: 'tasks', weeks: 3, floatballX: 600, floatballY: 300 })");
    await waitFor(async () => (await x.geometry(id)).height === 650, { what: "the panel back at 650" });
  });

  test("the context menu: hidden until asked, then 120 x 80 where asked, on top, no taskbar entry", async () => {
    const id = await windowNamed(MENU);
    assert.ok(id, "the context-menu window exists");
    assert.equal((await x.geometry(id)).viewable, false);
    assert.equal(await ball.evaluate("hostBridge.invoke('is_contextmenu_visible')"), false);

    await ball.evaluate("hostBridge.invoke('show_contextmenu', { x: 700, y: 300 })");
    await waitFor(async () => (await x.geometry(id)).viewable, { what: "the menu mapped" });
    const geometry = await waitFor(async () => {
      const g = await x.geometry(id);
      return g.x === 700 && g.y === 300 && g;
    }, { what: "the menu at (700, 300)" });
    assert.deepEqual([geometry.width, geometry.height], [120, 80]);
    const state = await x.property(id, "_NET_WM_STATE");
    assert.match(state, /_NET_WM_STATE_ABOVE/);
    assert.match(state, /_NET_WM_STATE_SKIP_TASKBAR/);
    assert.match(await x.property(id, "_MOTIF_WM_HINTS"), /= 0x2, 0x0, 0x0/);

    await ball.evaluate("hostBridge.invoke('hide_contextmenu')");
    await waitFor(async () => !(await x.geometry(id)).viewable, { what: "the menu hidden" });
  });

  test("show_notification maps the transparent card where asked and hands it the texts", async () => {
    const id = await windowNamed(CARD);
    assert.ok(id, "the notification window exists");
    await ball.evaluate(`hostBridge.invoke('show_notification', { x: 940, y: 540, title: '开会 "周报"', body: '第一行\\n第二行' })`);
    const geometry = await waitFor(async () => {
      const g = await x.geometry(id);
      return g.viewable && g.x === 940 && g.y === 540 && g;
    }, { what: "the card at (940, 540)" });
    assert.deepEqual([geometry.width, geometry.height, geometry.depth], [320, 240, 32]);
    const state = await x.property(id, "_NET_WM_STATE");
    assert.match(state, /_NET_WM_STATE_ABOVE/);
    assert.match(state, /_NET_WM_STATE_SKIP_TASKBAR/);

    const card = await openPage(app.port, isPage("notification.html"));
    try {
      await waitFor(() => card.evaluate("document.body.innerText.includes('开会 \"周报\"')"), { what: "the title" });
      assert.ok(await card.evaluate("document.body.innerText.includes('第二行')"));
    } finally {
      card.close();
    }
    assert.match(app.stdout(), /\[Notification\] Executing script: .*\("开会 \\"周报\\"", "第一行\\n第二行"\)/);
    assert.equal(await ball.evaluate("hostBridge.invoke('is_notification_visible')"), true);
    await ball.evaluate("hostBridge.invoke('hide_notification')");
    await waitFor(async () => !(await x.geometry(id)).viewable, { what: "the card hidden" });
  });

  test("snooze_notification with no wait (0, or a negative count) hides the card and shows it again", async () => {
    const id = await windowNamed(CARD);
    for (const minutes of [0, -5]) {
      await ball.evaluate("hostBridge.invoke('show_notification', { x: 900, y: 500, title: 't', body: 'b' })");
      await waitFor(async () => (await x.geometry(id)).viewable, { what: "the card shown" });
      assert.equal(await ball.evaluate(`hostBridge.invoke('snooze_notification', { minutes: ${minutes} })`), null);
      await waitFor(() => app.stdout().includes(`[Notification] Snooze for ${minutes} minutes`), { what: "the snooze" });
      await waitFor(async () => (await x.geometry(id)).viewable, { what: "the card shown again" });
      await ball.evaluate("hostBridge.invoke('hide_notification')");
      await waitFor(async () => !(await x.geometry(id)).viewable, { what: "the card hidden" });
    }
    assert.equal(app.stdout().split("[Notification] Snooze complete, showing notification").length - 1, 2);
  });

  test("hide_panel writes the panel's position, and Ctrl+Shift+M shows it again, Caps Lock or not", async () => {
    const id = await windowNamed(PANEL);
    await ball.evaluate("hostBridge.invoke('move_window', { label: 'panel', x: 300, y: 120 })");
    await waitFor(async () => {
      const g = await x.geometry(id);
      return g.x === 300 && g.y === 120;
    }, { what: "the panel at (300, 120)" });

    assert.equal(await ball.evaluate("hostBridge.invoke('hide_panel')"), null);
    await waitFor(async () => !(await x.geometry(id)).viewable, { what: "the panel hidden" });
    const file = path.join(app.dirs.data, "pindle", "panel_position.json");
    assert.equal(readFileSync(file, "utf8"), "[\n  300,\n  120\n]");

    await x.key("ctrl+shift+m");
    await waitFor(async () => (await x.geometry(id)).viewable, { what: "the panel shown by the shortcut" });
    assert.deepEqual(await x.geometry(id).then((g) => [g.x, g.y]), [300, 120]);

    await ball.evaluate("hostBridge.invoke('hide_panel')");
    await waitFor(async () => !(await x.geometry(id)).viewable, { what: "the panel hidden again" });
    await x.key("Caps_Lock");
    try {
      await x.key("ctrl+shift+m");
      await waitFor(async () => (await x.geometry(id)).viewable, { what: "the shortcut with Caps Lock on" });
    } finally {
      await x.key("Caps_Lock");
    }
  });

  test("a second show before the window manager has mapped the panel leaves the map under way alone", async () => {
    // The shortcut's press and release each show the panel. A window manager that has not yet mapped it
    // for the first finds a withdrawal of it and a second map on its way if the second show takes the
    // panel for a window it let go; one that maps the first in between drops the second and the panel
    // stays hidden. The window manager waits here until both shows were asked.
    const id = await windowNamed(PANEL);
    await ball.evaluate("hostBridge.invoke('hide_panel')");
    await waitFor(async () => !(await x.geometry(id)).viewable && (await x.property(id, "WM_STATE")) === "", {
      what: "the panel withdrawn",
    });
    const requests = spawn("xev", ["-root", "-event", "substructure", "-event", "property"]);
    let seen = "";
    requests.stdout.on("data", (chunk) => (seen += chunk));
    const windowManager = processesMarked(`E2E_SESSION=${process.env.E2E_TMP}`)
      .map(([pid]) => pid)
      .find((pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim() === "openbox");
    assert.ok(windowManager, "the session's window manager");
    const showings = () => app.stdout().split("[Floatball] Showing panel:").length - 1;
    try {
      // A change of a root property that the watch reports once it reads the server's events, and
      // after everything the server did before.
      const mark = (name) =>
        waitFor(async () => {
          await run("xprop", ["-root", "-f", name, "8s", "-set", name, "1"]);
          return seen.includes(`(${name})`);
        }, { what: `the watch to see ${name}`, interval: 200 });
      await mark("_E2E_WATCHING");
      process.kill(windowManager, "SIGSTOP");
      try {
        const before = showings();
        await x.key("ctrl+shift+m");
        await waitFor(() => showings() === before + 2, { what: "both shows asked" });
        // Answered only after the second show has run to its end, which waits for the server.
        await ball.evaluate("hostBridge.invoke('get_app_version')");
        await mark("_E2E_SHOWN_TWICE");
      } finally {
        process.kill(windowManager, "SIGCONT");
      }
      const hex = `0x${id.toString(16)}`;
      const withdrawals = seen
        .split(/\n(?=\S)/)
        .filter((event) => /^UnmapNotify.*synthetic YES/s.test(event) && event.includes(`window ${hex},`));
      assert.deepEqual(withdrawals, [], "no withdrawal of the panel while its map is on its way");
    } finally {
      requests.kill();
    }
    await waitFor(async () => (await x.geometry(id)).viewable, { what: "the panel shown" });
  });

  test("holding Ctrl+Shift+M opens the panel once for the press and once for the release", async () => {
    const showings = () => app.stdout().split("\n").filter((line) => line.startsWith("[Floatball] Showing panel:")).length;
    const before = showings();
    await run("xdotool", ["keydown", "ctrl+shift+m"]);
    await sleep(1500);  // well past the server's repeat delay
    await run("xdotool", ["keyup", "m", "shift", "ctrl"]);
    await waitFor(() => showings() === before + 2, { what: "two showings" });
    await sleep(500);
    assert.equal(showings(), before + 2);
  });
});

test("a panel moved by the user is saved and opens there at the next start", async () => {
  const data = path.join(process.env.E2E_TMP, "moved", "data");
  mkdirSync(data, { recursive: true });
  const env = { XDG_DATA_HOME: data };
  let app = await launch(program, { env });
  try {
    const id = await waitFor(async () => (await x.windowsNamed(PANEL))[0], { what: "the panel", ...starting });
    await panelAtLastPlacement(app, id, await openPage(app.port, isPage("panel.html"), starting));
    await run("xdotool", ["windowmove", String(id), "420", "90"]);
    const file = path.join(data, "pindle", "panel_position.json");
    await waitFor(() => {
      try {
        return readFileSync(file, "utf8") === "[\n  420,\n  90\n]";
      } catch {
        return false;
      }
    }, { what: "the moved position in the file" });
  } finally {
    await app.stop();
  }

  app = await launch(program, { env });
  try {
    const id = await waitFor(async () => (await x.windowsNamed(PANEL))[0], { what: "the panel again", ...starting });
    await waitFor(async () => {
      const g = await x.geometry(id);
      return g.x === 420 && g.y === 90;
    }, { what: "the panel at its saved position" });
    assert.match(app.stdout(), /\[Floatball\] Using saved panel position: \(420, 90\)/);
  } finally {
    await app.stop();
  }
});

test("a saved position off every monitor opens the panel beside the ball instead", async () => {
  const app = await launch(program, { files: { "data/pindle/panel_position.json": "[\n  5000,\n  5000\n]" } });
  try {
    const id = await waitFor(async () => (await x.windowsNamed(PANEL))[0], { what: "the panel", ...starting });
    await waitFor(() => /Saved panel position \(5000, 5000\) is off screen/.test(app.stdout()), { what: "the fallback" });
    const g = await x.geometry(id);
    assert.ok(g.x >= 0 && g.x < 1280 && g.y >= 0 && g.y < 800, `panel at (${g.x}, ${g.y}) on the screen`);
  } finally {
    await app.stop();
  }
});

test("both data files missing: the newest sound backup of each type is restored", async () => {
  const backups = "data/pindle/backups/";
  const app = await launch(program, {
    files: {
      [`${backups}tasks_2025-06-29_080000.json`]: JSON.stringify([task("older", "较旧的任务")], null, 2),
      [`${backups}tasks_2025-06-30_080000.json`]: "[{",
    },
  });
  let ball;
  try {
    ball = await openPage(app.port, isPage("index.html"), starting);
    const tasks = await ball.evaluate("hostBridge.invoke('get_tasks')");
    assert.deepEqual(tasks.map((t) => t.id), ["older"]);
    assert.deepEqual(await ball.evaluate("hostBridge.invoke('get_ideas')"), []);
    assert.match(app.stdout(), /\[INFO\] 主数据文件不存在，开始自动恢复\.\.\.\n.*\[INFO\] 任务数据自动恢复成功/);
    assert.match(app.stderr(), /\[ERROR\] 任务数据恢复失败: 备份文件完整性验证失败: tasks_2025-06-30_080000\.json/);
    const restored = JSON.parse(readFileSync(path.join(app.dirs.data, "pindle", "tasks.json"), "utf8"));
    assert.equal(restored[0].title, "较旧的任务");
  } finally {
    ball?.close();
    await app.stop();
  }
});

test("a second program finds Ctrl+Shift+M taken, logs it and runs on", async () => {
  const first = await launch(program);
  let second;
  try {
    await openPage(first.port, isPage("index.html"), starting).then((page) => page.close());
    second = await launch(program);
    const ball = await openPage(second.port, isPage("index.html"), starting);
    assert.equal(await ball.evaluate("hostBridge.invoke('get_app_version')"), "3.1.7");
    ball.close();
    assert.match(second.stderr(), /\[ERROR\] 全局快捷键 Ctrl\+Shift\+M 注册失败: Ctrl\+Shift\+M is held by another program/);
    assert.ok(isAlive(second.pid), "the second program still runs");
  } finally {
    await second?.stop();
    await first.stop();
  }
});
