// The settings dialog from the keyboard in the real program: opened by a real click on the gear it
// takes the focus, Tab goes round inside it, and Escape closes it and gives the focus back to the gear.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const starting = { timeout: 30000 };

describe("the settings dialog's keys", () => {
  let app;
  let panel;
  let panelId;

  const focusIn = (selector) => panel.evaluate(`document.activeElement?.closest(${JSON.stringify(selector)}) !== null`);
  const focused = () =>
    panel.evaluate("`${document.activeElement?.tagName}.${document.activeElement?.className} ${document.activeElement?.textContent?.slice(0, 20)}`");

  before(async () => {
    app = await launch(program);
    panel = await openPage(app.port, (url) => url === "pindle://localhost/panel.html", starting);
    panelId = await onlyWindowNamed("岚札 - 任务管理", starting);
    // Each focus move counted, to wait for a key's.
    await panel.evaluate("window.focusMoves = 0; document.addEventListener('focusin', () => window.focusMoves++)");
  });
  after(async () => {
    panel?.close();
    await app?.stop();
  });

  test("Tab stays inside, Escape closes it, and the focus goes back to the gear", async () => {
    const [gx, gy] = await waitFor(
      () =>
        panel.evaluate(`(() => {
          const r = document.querySelector('.settings-btn')?.getBoundingClientRect();
          return r && r.width > 0 ? [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)] : null;
        })()`),
      { what: "the gear" },
    );
    await x.click(panelId, gx, gy);
    await waitFor(() => focusIn(".settings-modal"), { what: "the focus in the settings dialog" }).catch(async (error) => {
      throw new Error(`${error.message}: it is on ${await focused()}`);
    });

    // Once round its controls and on past the first again.
    const controls = await panel.evaluate("document.querySelectorAll('.settings-modal button, .settings-modal input').length");
    for (let press = 0; press < controls + 2; ++press) {
      const moves = await panel.evaluate("window.focusMoves");
      await x.key("Tab");
      await waitFor(async () => (await panel.evaluate("window.focusMoves")) > moves, { what: `Tab ${press + 1} moving the focus` });
      assert.ok(await focusIn(".settings-modal"), `Tab ${press + 1} left the focus inside: on ${await focused()}`);
    }

    await x.key("Escape");
    await waitFor(() => panel.evaluate("document.querySelector('.settings-modal') === null"), { what: "the dialog closed" });
    await waitFor(() => focusIn(".settings-btn"), { what: "the focus back on the gear" }).catch(async (error) => {
      throw new Error(`${error.message}: it is on ${await focused()}`);
    });
  });
});
