// The ball's menu in the real program, opened twice by real right presses 2.8 s apart: it stays up its
// full 3 s after the second, the first opening's auto-hide cancelled.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

import { ballPagePlaced, launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const starting = { timeout: 30000 };

// The menu's window, made hidden at the start.
async function menuWindow() {
  const { stdout } = await run("xdotool", ["search", "--name", "^岚札 - 菜单$"]).catch(() => ({ stdout: "" }));
  return Number(stdout.split("\n")[0]) || null;
}

describe("the ball's menu opened twice", () => {
  let app;
  let ball;

  before(async () => {
    app = await launch(program);
    ball = await openPage(app.port, (url) => url === "pindle://localhost/index.html", starting);
    await ballPagePlaced(app, starting);
  });
  after(async () => {
    ball?.close();
    await app?.stop();
  });

  test("a second right press 2.8 s after the first keeps the menu up 3 s after the second", async () => {
    const ballId = await onlyWindowNamed("岚札", starting);
    const menuId = await waitFor(menuWindow, { what: "the menu window", ...starting });
    const shown = async () => (await x.geometry(menuId)).viewable;
    const events = await x.watch(menuId, "structure");
    // "1200 ms MapNotify, ..." as times since the watch began, of one kind of event.
    const times = (type) =>
      events
        .summary()
        .split(", ")
        .filter((event) => event.endsWith(` ms ${type}`))
        .map((event) => Number(event.split(" ")[0]));
    try {
      await x.click(ballId, 25, 25, 3);
      await waitFor(shown, { what: "the menu opened by the first press" });
      await sleep(2800);
      // Each opening hides the menu first and shows it again at once.
      await x.click(ballId, 25, 25, 3);
      await waitFor(() => times("MapNotify").length >= 2, { what: "the menu shown again by the second press" });
      await waitFor(async () => !(await shown()), { what: "the menu hidden by itself", timeout: 15000 });
      const upFor = times("UnmapNotify").at(-1) - times("MapNotify").at(-1);
      const told = `shown at ${times("MapNotify").join(", ")} ms, hidden at ${times("UnmapNotify").join(", ")} ms`;
      assert.ok(upFor >= 2900, `the menu hid ${upFor} ms after the second press showed it (${told})`);
    } finally {
      events.stop();
    }
  });
});
