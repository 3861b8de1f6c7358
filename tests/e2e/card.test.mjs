// The reminder card's pixels in the real program: after a six-line card, a one-line card looks as a
// fresh one does, whether the content changed while it was shown or it was closed with its ✕ and shown
// again; and the ✕ it was closed with does not look hovered when it comes back. Run with and without a
// compositor: the transparent window is drawn differently in each. The crops go to E2E_SHOTS, else to
// the session's scratch folder.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import path from "node:path";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";

import { launch, onlyWindowNamed, openPage, processesMarked, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const starting = { timeout: 30000 };
const shots = process.env.E2E_SHOTS ?? process.env.E2E_TMP;
const commandOf = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "";
  }
};
const composited = processesMarked(`E2E_SESSION=${process.env.E2E_SESSION}`).some(([pid]) => commandOf(pid) === "xcompmgr");
const flavour = composited ? "composited" : "plain";
const isPage = (name) => (url) => url === `pindle://localhost/${name}`;

const AT = { x: 900, y: 500 };
const TITLE = "任务提醒";
const ONE_LINE = "周会准备";
const SIX_LINES = ["周会准备", "带上上周的数据", "步骤:", "1. 订会议室", "2. 打印议程", "3. 发出纪要"].join("\n");
// Pixels of the 320 x 240 card that may differ by more than 2 %: the rounded corners' edges are drawn
// anew with each showing (about ten here). An earlier card's lines left over, faint as they are, are
// more than a thousand.
const FUZZ = "2%";
const TOLERANCE = 100;

// The card's window on the screen as PNG, once two crops in a row are the same: its fade-in is over.
async function settledCrop(id, name) {
  const g = await x.geometry(id);
  const file = (n) => path.join(shots, `card-${flavour}-${name}${n}.png`);
  const crop = async (target) => {
    await run("import", ["-window", "root", "-crop", `${g.width}x${g.height}+${g.x}+${g.y}`, "+repage", target]);
    return target;
  };
  let last = await crop(file("-a"));
  await waitFor(async () => {
    const next = await crop(last === file("-a") ? file("-b") : file("-a"));
    const same = (await differing(last, next, "0%")) === 0;
    last = next;
    return same;
  }, { what: `the card's ${name} crop settled`, interval: 100 });
  return last;
}

// How many pixels of two same-sized images differ by more than `fuzz`.
async function differing(a, b, fuzz) {
  // compare answers 1 when the images differ, with the count on stderr either way.
  const { stderr } = await run("compare", ["-metric", "AE", "-fuzz", fuzz, a, b, "null:"]).catch((error) => error);
  return Number(stderr.trim().split(" ")[0]);
}

describe(`the reminder card's pixels (${flavour})`, () => {
  let app;
  let panel;
  let card;
  let cardId;
  let fresh;

  const show = (body) =>
    panel.evaluate(`hostBridge.invoke('show_notification', ${JSON.stringify({ ...AT, title: TITLE, body })})`);
  const showing = async (body) => {
    await show(body);
    await waitFor(async () => (await card.evaluate("document.getElementById('notif-body').textContent")) === body, {
      what: `the card's body ${JSON.stringify(body)}`,
    });
    cardId ??= await onlyWindowNamed("通知", starting);
    await waitFor(async () => (await x.geometry(cardId)).viewable, { what: "the card shown" });
  };
  const closeButtonHovered = () => card.evaluate("document.querySelector('.notification-close').matches(':hover')");

  before(async () => {
    app = await launch(program);
    panel = await openPage(app.port, isPage("panel.html"), starting);
    card = await openPage(app.port, isPage("notification.html"), starting);
    // Over the bare desktop, the same behind every crop.
    await panel.evaluate("hostBridge.invoke('hide_panel')");
    await showing(ONE_LINE);
    fresh = await settledCrop(cardId, "fresh");
  });
  after(async () => {
    panel?.close();
    card?.close();
    await app?.stop();
  });

  for (const [name, closed] of [["changed while shown", false], ["closed with its ✕ and shown again", true]]) {
    test(`a one-line card after a six-line one, ${name}, looks as a fresh one`, async () => {
      await showing(SIX_LINES);
      await settledCrop(cardId, `six-${closed ? "closed" : "shown"}`);
      if (closed) {
        const [cx, cy] = await card.evaluate(`(() => {
          const r = document.querySelector('.notification-close').getBoundingClientRect();
          return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];
        })()`);
        await x.click(cardId, cx, cy);
        await waitFor(async () => !(await x.geometry(cardId)).viewable, { what: "the card closed by its ✕" });
        assert.equal(await closeButtonHovered(), true, "the pointer left the ✕ where it was");
        await x.pointerTo(100, 100);
      }
      await showing(ONE_LINE);
      const again = await settledCrop(cardId, `one-${closed ? "closed" : "shown"}`);
      const count = await differing(fresh, again, FUZZ);
      assert.ok(count <= TOLERANCE, `${count} pixels differ from the fresh card's (${fresh}, ${again})`);
      if (closed) await waitFor(async () => !(await closeButtonHovered()), { what: "the ✕ no longer hovered" });
    });
  }
});
