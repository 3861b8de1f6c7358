// Self-tests of the harness against the minimal WebKitGTK program (E2E_MINI_WEBVIEW).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { descendants, isAlive, launch, openPage, startTime, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_MINI_WEBVIEW;

describe("harness on a one-window WebKitGTK program", () => {
  let app;
  let page;
  let window;

  before(async () => {
    app = await launch(program, { args: ["--title", "e2e-mini", "--size", "300x200"] });
    page = await openPage(app.port, (url) => url === "about:blank");
    // The view's first document is an empty about:blank too, complete before the built-in page replaces it.
    await waitFor(() => page.evaluate("document.readyState === 'complete' && !!document.querySelector('button')"), {
      what: "the built-in page",
    });
    [window] = await waitFor(() => x.windowsNamed("e2e-mini").then((ids) => ids.length && ids), {
      what: "the window",
    });
  });
  after(async () => {
    page?.close();
    await app?.stop();
  });

  test("lists the page and evaluates scripts in it", async () => {
    const [target] = await app.targets();
    assert.equal(target.name, "mini");
    assert.equal(await page.evaluate("document.title"), "mini");
    assert.equal(await page.evaluate("Promise.resolve(6 * 7)"), 42);
    await assert.rejects(page.evaluate("no_such_name"), /page threw/);
    // Long enough for the largest WebSocket frame length, and not ASCII.
    assert.equal(await page.evaluate("'é'.repeat(70000)"), "é".repeat(70000));
    // A page that never answers ends the wait with the expression, and the connection still serves.
    await assert.rejects(
      page.evaluate("new Promise(() => {})", { timeout: 500 }),
      /did not answer within 0.5 s: evaluate new Promise/,
    );
    assert.equal(await page.evaluate("1 + 1"), 2);
  });

  test("finds the window and clicks and types into it through the X server", async () => {
    assert.deepEqual(await x.windowsOf(app.pid), [window]);
    const geometry = await x.geometry(window);
    assert.deepEqual([geometry.width, geometry.height, geometry.viewable], [300, 200, true]);
    assert.match(await x.property(window, "WM_NAME"), /"e2e-mini"/);

    await x.click(window, 20, 20);
    await x.click(window, 20, 20);
    await waitFor(() => page.evaluate("document.getElementById('hit').dataset.clicks === '2'"), { what: "two clicks" });

    await x.focus(window);
    await x.type("ok");
    await waitFor(async () => (await page.evaluate("window.keys")) === "ok", { what: "typed keys" });
  });

  test("reads the screen's pixels", async () => {
    await page.evaluate("document.body.style.background = 'rgb(255, 0, 0)'; new Promise(requestAnimationFrame)");
    const geometry = await x.geometry(window);
    await waitFor(async () => {
      const [r, g, b] = await x.pixel(geometry.x + 250, geometry.y + 150);
      return r > 240 && g < 20 && b < 20;
    }, { what: "a red pixel" });
  });
});

test("launch writes the given files and starts the program in its own working folder", async () => {
  const app = await launch(program, { args: ["page.html"], files: { "work/page.html": "<title>seeded</title>" } });
  try {
    const page = await openPage(app.port, (url) => url.endsWith("/work/page.html"));
    assert.equal(await page.evaluate("document.title"), "seeded");
    page.close();
  } finally {
    await app.stop();
  }
});

test("stop ends the program and the web processes it started", async () => {
  const app = await launch(program);
  await openPage(app.port, () => true).then((page) => page.close());
  const family = [app.pid, ...descendants(app.pid)].map((pid) => [pid, startTime(pid)]);
  assert.ok(family.length >= 2, "a web process runs beside the program");
  const status = await app.stop();
  assert.equal(status.signal, "SIGTERM");
  for (const [pid, started] of family) assert.equal(isAlive(pid, started), false, `process ${pid} still runs`);
});
