// The ball as the screen meets it, on a 1920 x 1080 screen: mapped first at its place, on every virtual
// desktop with the card, back on the screen after xrandr shrinks it, and whole at a text scaling of 1.25.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

import { launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const tool = (name, ...args) => run(name, args.map(String), { env: process.env });
const starting = { timeout: 30000 };
const BALL = "岚札";
const CARD = "通知";
const BALL_HALF = 25;
const isPage = (name) => (url) => url === `pindle://localhost/${name}`;

// Watches for the window's first map before anything starts; resolves with where it was mapped.
async function watchFirstMap(title) {
  const child = spawn(process.env.E2E_FIRST_MAP, [title, "60000"], { env: process.env, stdio: ["ignore", "pipe", "inherit"] });
  let out = "";
  child.stdout.on("data", (chunk) => (out += chunk));
  const exited = new Promise((resolve) => child.once("exit", resolve));
  await waitFor(() => out.startsWith("ready\n"), { what: "first_map watching" });
  return {
    async place() {
      const code = await exited;
      assert.equal(code, 0, `${title} mapped within the time`);
      const [px, py] = out.slice("ready\n".length).trim().split(" ").map(Number);
      return { x: px, y: py };
    },
  };
}

const states = async (id) => (await x.property(id, "_NET_WM_STATE")).replace(/^[^=]*= /, "").split(", ");

describe("the ball on the screen", () => {
  let app;
  let firstMap;
  let ball;
  let ballId;

  before(async () => {
    firstMap = await watchFirstMap(BALL);
    app = await launch(program);
    ball = await openPage(app.port, isPage("index.html"), starting);
    ballId = await onlyWindowNamed(BALL, starting);
  });
  after(async () => {
    ball?.close();
    await app?.stop();
  });

  test("the ball is first mapped at its place, at the right edge half-way down", async () => {
    assert.deepEqual(await firstMap.place(), { x: 1920 - 50, y: (1080 - 50) / 2 });
  });

  test("the ball and a shown card stay on screen on another virtual desktop, on top, in no taskbar or pager", async () => {
    await ball.evaluate("hostBridge.invoke('show_notification', { x: 1580, y: 820, title: '提醒', body: '换桌面' })");
    const cardId = await onlyWindowNamed(CARD);
    await tool("xdotool", "set_desktop", 1);
    try {
      await waitFor(async () => /= 1$/.test(await x.rootProperty("_NET_CURRENT_DESKTOP")), { what: "desktop 2" });
      // The window manager hides what is not on the desktop when it switches: once switched, nothing waits.
      for (const [name, id] of [[BALL, ballId], [CARD, cardId]]) {
        assert.equal((await x.geometry(id)).viewable, true, `${name} shown on desktop 2`);
        const state = await states(id);
        for (const flag of ["ABOVE", "SKIP_TASKBAR", "SKIP_PAGER"]) {
          assert.ok(state.includes(`_NET_WM_STATE_${flag}`), `${name}: ${state}`);
        }
        // All desktops: 0xFFFFFFFF.
        assert.match(await x.property(id, "_NET_WM_DESKTOP"), /= 4294967295$/, name);
      }
    } finally {
      await tool("xdotool", "set_desktop", 0);
      await ball.evaluate("hostBridge.invoke('hide_notification')");
    }
  });

  test("after xrandr shrinks the screen the ball is wholly on it at the same edge, and a drag ends under the pointer", async () => {
    await tool("xrandr", "--newmode", "1280x720", 0, 1280, 0, 0, 0, 720, 0, 0, 0);
    await tool("xrandr", "--addmode", "screen", "1280x720");
    await tool("xrandr", "--output", "screen", "--mode", "1280x720");
    let g;
    await waitFor(async () => {
      g = await x.geometry(ballId);
      return g.x === 1230 && g.y === 515;
    }, { what: "the ball at the new right edge" }).catch((error) => {
      throw new Error(`${error.message}: it stands at (${g.x}, ${g.y}); ${app.stdout().split("\n").slice(-5).join("; ")}`);
    });

    const from = { x: g.x + BALL_HALF, y: g.y + BALL_HALF };
    const to = { x: 900, y: 300 };
    await tool("xdotool", "mousemove", from.x, from.y, "mousedown", 1);
    await sleep(100); // as a hand does, and GTK takes the press before the moves
    for (let i = 1; i <= 8; i++) {
      await tool("xdotool", "mousemove", from.x + ((to.x - from.x) * i) / 8, from.y + ((to.y - from.y) * i) / 8);
      await sleep(16);
    }
    await tool("xdotool", "mouseup", 1);
    await waitFor(async () => {
      g = await x.geometry(ballId);
      return g.x === to.x - BALL_HALF && g.y === to.y - BALL_HALF;
    }, { what: "the ball under the pointer" }).catch((error) => {
      throw new Error(`${error.message}: pointer at (${to.x}, ${to.y}), ball at (${g.x}, ${g.y})`);
    });
  });
});

// Last: the text scaling stays set for the rest of the session.
test("at a text scaling of 1.25 (Xft.dpi 120) each page keeps its CSS pixel size and fits its window", async () => {
  const xrdb = spawn("xrdb", ["-merge"], { env: process.env, stdio: ["pipe", "inherit", "inherit"] });
  xrdb.stdin.end("Xft.dpi: 120\n");
  assert.equal(await new Promise((resolve) => xrdb.once("exit", resolve)), 0);
  const app = await launch(program);
  try {
    for (const [name, title] of [["index.html", BALL], ["panel.html", "岚札 - 任务管理"]]) {
      const page = await openPage(app.port, isPage(name), starting);
      const id = await onlyWindowNamed(title, starting);
      let fit;
      await waitFor(async () => {
        const g = await x.geometry(id);
        fit = await page.evaluate(`[innerWidth, innerHeight, document.documentElement.scrollWidth,
          document.documentElement.scrollHeight, ${g.width}, ${g.height}]`);
        return fit[0] === fit[4] && fit[1] === fit[5] && fit[2] <= fit[4] && fit[3] <= fit[5];
      }, { what: `${name} laid out at its window's size` }).catch((error) => {
        throw new Error(`${error.message}: [page width, height, content width, height, window width, height] ${fit}`);
      });
    }
  } finally {
    await app.stop();
  }
});
