// The ball as the screen meets it, on a 1920 x 1080 screen: on every virtual desktop with the card.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const tool = (name, ...args) => run(name, args.map(String), { env: process.env });
const starting = { timeout: 30000 };
const BALL = "岚札";
const CARD = "通知";
const isPage = (name) => (url) => url === `pindle://localhost/${name}`;

const states = async (id) => (await x.property(id, "_NET_WM_STATE")).replace(/^[^=]*= /, "").split(", ");

describe("the ball on the screen", () => {
  let app;
  let ball;
  let ballId;

  before(async () => {
    app = await launch(program);
    ball = await openPage(app.port, isPage("index.html"), starting);
    ballId = await onlyWindowNamed(BALL, starting);
  });
  after(async () => {
    ball?.close();
    await app?.stop();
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
});
