// A screen smaller than the panel (800 x 600, the panel 600 x 650): the panel goes where the log says.
import assert from "node:assert/strict";
import { test } from "node:test";

import { ballPagePlaced, closeByKeyboard, launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const starting = { timeout: 30000 };
const PANEL = "岚札 - 任务管理";

const onlyWindow = (name) => onlyWindowNamed(name, starting);

test("closed, then opened from the ball at the left, the panel stands at the logged (0, 0)", async () => {
  const app = await launch(program);
  let ball;
  try {
    ball = await openPage(app.port, (url) => url === "pindle://localhost/index.html", starting);
    await ballPagePlaced(app, starting);
    const ballId = await onlyWindow("岚札");
    const panelId = await onlyWindow(PANEL);
    await waitFor(async () => (await x.geometry(ballId)).x === 750, { what: "the ball at the right edge" });
    await waitFor(() => app.stdout().includes("[Floatball] Panel refresh: pos="), { what: "the panel placed" });

    // Closed from the keyboard: hidden, its position not saved.
    await closeByKeyboard(panelId, ball);

    // The ball at the left half, then clicked: no room either side, so the panel goes to x 0.
    await ball.evaluate("hostBridge.invoke('move_window', { label: 'floatball', x: 300, y: 275 })");
    await waitFor(async () => (await x.geometry(ballId)).x === 300, { what: "the ball at x 300" });
    await x.click(ballId, 25, 25);

    const logged = await waitFor(() => /\[Floatball\] Setting panel to: \((-?\d+), (-?\d+)\)/.exec(app.stdout()), {
      what: "the panel's placement",
    });
    assert.deepEqual([logged[1], logged[2]], ["0", "0"]);
    let shown;
    await waitFor(async () => {
      shown = await x.geometry(panelId);
      return shown.viewable && shown.x === 0 && shown.y === 0;
    }, { what: "the panel at (0, 0)" }).catch((error) => {
      throw new Error(`${error.message}: it stands at (${shown.x}, ${shown.y})`);
    });
  } finally {
    ball?.close();
    await app.stop();
  }
});
