// The webview host in the real program: the floating ball's window, the page bridge, the access
// table, links that would leave the app, alert, and the pages' storage.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

import { descendants, dragRegionSpot, launch, openPage, panelAtLastPlacement, waitFor, x } from "./harness.mjs";
import { fileText, taskList } from "./task_data.mjs";

const program = process.env.E2E_PINDLE;
const xdotool = (...args) => promisify(execFile)("xdotool", args.map(String));
const isBall = (url) => url === "pindle://localhost/index.html";


describe("the floating ball's page", () => {
  let app;
  let ball;

  before(async () => {
    app = await launch(program);
    ball = await openPage(app.port, (url) => isBall(url));
  });
  after(async () => {
    ball?.close();
    await app?.stop();
  });

  test("shows in a 50 x 50 window above the others, without taskbar entry or decorations", async () => {
    const [id] = await waitFor(() => x.windowsNamed("岚札").then((ids) => ids.length && ids), { what: "the window" });
    const geometry = await x.geometry(id);
    assert.deepEqual([geometry.width, geometry.height, geometry.viewable], [50, 50, true]);
    const state = await x.property(id, "_NET_WM_STATE");
    assert.match(state, /_NET_WM_STATE_ABOVE/);
    assert.match(state, /_NET_WM_STATE_SKIP_TASKBAR/);
    // Motif hints: flags with the decorations bit (2), and no decorations.
    assert.match(await x.property(id, "_MOTIF_WM_HINTS"), /= 0x2, 0x0, 0x0/);
    assert.equal(geometry.depth, 32, "a transparent window has an RGBA visual");
  });

  test("calls the program's own commands and hears 'not found' for unknown ones", async () => {
    assert.equal(await ball.evaluate("hostBridge.invoke('get_app_version')"), "3.1.7");
    assert.deepEqual(await ball.evaluate("hostBridge.invoke('get_tasks')"), []);
    assert.equal(
      await ball.evaluate("hostBridge.invoke('no_such_command').catch((error) => 'rejected: ' + error)"),
      "rejected: Command no_such_command not found",
    );
  });

  test("answers hostile bridge messages with an error and lives on", async () => {
    // Straight to WebKit's handler, past hostBridge: what any script in a page could post.
    const post = (text) =>
      ball.evaluate(`window.webkit.messageHandlers.pindleHost.postMessage(${text}).then((reply) => reply)`);
    const deep = "'{\"cmd\":\"get_tasks\",\"args\":' + '['.repeat(1e6) + ']'.repeat(1e6) + '}'";
    assert.equal(
      await post(deep),
      '0"the bridge message is not a command call: recursion limit exceeded"',
    );
    assert.match(await post("'{\"cmd\": 5}'"), /^0"the bridge message is not a command call: invalid type: integer `5`/);
    assert.equal(await post("{ cmd: 'get_app_version' }"), '0"the bridge message is not a text"');
    assert.equal(await ball.evaluate("hostBridge.invoke('get_app_version')"), "3.1.7");
  });

  test("sends typed arrays and buffers as byte bodies", async () => {
    const rejection = (args) =>
      ball.evaluate(`hostBridge.invoke('delete_task', ${args}).then(() => 'resolved', (error) => error)`);
    const bytesPayload =
      "invalid args `taskId` for command `delete_task`: command delete_task expected a value for key taskId but the IPC call used a bytes payload";
    for (const args of ["new Uint8Array([1, 2, 3])", "new Uint8Array(8).subarray(2, 5)", "new ArrayBuffer(4)"]) {
      assert.equal(await rejection(args), bytesPayload, args);
    }
    assert.equal(await ball.evaluate("hostBridge.invoke('get_app_version', new Uint8Array([1]))"), "3.1.7");
  });

  test("is refused confirm and the host commands the table does not grant", async () => {
    assert.equal(
      await ball.evaluate("confirm('sure?').then(() => 'resolved', (error) => error)"),
      "Command plugin:dialog|confirm not allowed by ACL",
    );
    assert.equal(
      await ball.evaluate("hostBridge.invoke('plugin:shell|execute', {}).catch((error) => error)"),
      "Command plugin:shell|execute not allowed by ACL",
    );
    assert.match(
      await ball.evaluate("hostBridge.invoke('plugin:window|title').catch((error) => error)"),
      /not supported/,
    );
  });

  test("offers the page a Notification interface backed by the desktop service", async () => {
    assert.equal(await ball.evaluate("Notification.requestPermission()"), "granted");
    assert.equal(await ball.evaluate("Notification.permission"), "granted");
    // No notification daemon runs in the session: the service's own error comes back.
    assert.match(
      await ball.evaluate("hostBridge.invoke('plugin:notification|notify', { options: { title: 't' } }).catch((e) => e)"),
      /org\.freedesktop\.Notifications/,
    );
  });

  test("serves the embedded files by exact path only, with their types", async () => {
    const status = (p) => ball.evaluate(`fetch(${JSON.stringify(p)}).then((r) => r.status + ' ' + r.headers.get('content-type'))`);
    assert.match(await status("/index.html"), /^200 text\/html/);
    assert.equal(await status("/"), "404 text/plain");
    assert.equal(await status("/INDEX.html"), "404 text/plain");
    assert.equal(await status("/index.html/"), "404 text/plain");
  });

  test("stays on its page when a plain link to a remote page is clicked", async () => {
    await ball.evaluate(`(() => {
      const link = document.createElement('a');
      link.href = 'https://example.com/';
      link.textContent = 'away';
      link.style = 'position: fixed; inset: 0; z-index: 99999; display: block; pointer-events: auto';
      document.body.appendChild(link);
      window.linkClicks = 0;
      link.addEventListener('click', () => window.linkClicks++);
    })()`);
    const [id] = await x.windowsNamed("岚札");
    await x.click(id, 25, 25);
    await waitFor(() => ball.evaluate("window.linkClicks === 1"), { what: "the click on the link" });
    await sleep(500);
    assert.equal(await ball.evaluate("location.href"), "pindle://localhost/index.html");
    // The address went to the default application instead (there is none in this session).
    await waitFor(() => app.stderr().includes("opening https://example.com/ failed"), { what: "the open attempt" });
  });

  test("hands _blank and Ctrl-clicked links to the host instead of following them", async () => {
    await ball.evaluate(`(() => {
      const link = document.querySelector('a');
      window.taken = [];
      window.addEventListener('click', (event) => window.taken.push(event.defaultPrevented));
      link.target = '_blank';
    })()`);
    const [id] = await x.windowsNamed("岚札");
    await x.click(id, 25, 25);
    await waitFor(() => ball.evaluate("window.taken.length === 1"), { what: "the _blank click" });
    await ball.evaluate("document.querySelector('a').removeAttribute('target')");
    const g = await x.geometry(id);
    await xdotool("mousemove", g.x + 25, g.y + 25, "keydown", "ctrl", "click", 1, "keyup", "ctrl");
    await waitFor(() => ball.evaluate("window.taken.length === 2"), { what: "the Ctrl-click" });
    assert.deepEqual(await ball.evaluate("window.taken"), [true, true]);
    assert.equal(await ball.evaluate("location.href"), "pindle://localhost/index.html");
    assert.equal((await app.targets()).filter((t) => t.url.includes("example.com")).length, 0);
  });

  test("goes on at once after alert, while the message dialog shows", async () => {
    const before = (await x.windowsOf(app.pid)).length;
    assert.equal(await ball.evaluate("(() => { alert('提醒'); return 'after alert'; })()"), "after alert");
    await waitFor(async () => (await x.windowsOf(app.pid)).length === before + 1, { what: "the message dialog" });
  });
});

test("the four pages share one web process and hidden ones keep running their timers", async () => {
  const app = await launch(program);
  try {
    const menu = await openPage(app.port, (url) => url === "pindle://localhost/contextmenu.html");
    await waitFor(async () => (await app.targets()).length === 4, { what: "the four pages" });
    const webProcesses = descendants(app.pid).filter(
      (pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim() === "WebKitWebProces",
    );
    assert.equal(webProcesses.length, 1);

    assert.equal(await menu.evaluate("document.visibilityState"), "hidden");
    await menu.evaluate("window.ticks = 0; setInterval(() => window.ticks++, 100)");
    await sleep(3000);
    // Throttled while hidden (about once a second), never stopped.
    assert.ok((await menu.evaluate("window.ticks")) >= 2);
    menu.close();
  } finally {
    await app.stop();
  }
});

test("a press on the panel's drag region moves the panel", async () => {
  const app = await launch(program);
  try {
    await dragPanel(app);
  } finally {
    await app.stop();
  }
});

async function dragPanel(app) {
  const panel = await openPage(app.port, (url) => url === "pindle://localhost/panel.html");
  const [id] = await waitFor(() => x.windowsNamed("岚札 - 任务管理").then((ids) => ids.length && ids), {
    what: "the panel shown by its first render",
  });
  const spot = await dragRegionSpot(panel);
  assert.ok(spot, "the header has a drag region");
  await panel.evaluate("window.downs = []; document.addEventListener('mousedown', (e) => window.downs.push(e.target.tagName + e.screenX + ',' + e.screenY), true)");
  const start = await panelAtLastPlacement(app, id, panel);
  // Away from the screen's edges, where the window manager would hold the window back.
  const [screenWidth, screenHeight] = (await x.rootProperty("_NET_DESKTOP_GEOMETRY")).match(/\d+/g).map(Number);
  const dx = start.x + start.width + 80 <= screenWidth ? 80 : -80;
  const dy = start.y + start.height + 40 <= screenHeight ? 40 : -40;
  const [px, py] = [start.x + spot, start.y + 20];
  await xdotool("mousemove", px, py, "mousedown", 1);
  // The move starts where the pointer is when the host handles the page's call; a later call of the
  // same page comes back only after it, so the pointer stays put until then.
  await waitFor(() => panel.evaluate("window.downs.length === 1"), { what: "the press in the page" });
  await panel.evaluate("hostBridge.invoke('get_app_version')");
  // The window manager takes the pointer for the move a moment later and follows only the motions
  // after that: move on and back to the end point until the panel is there, then release.
  let moved;
  await waitFor(async () => {
    await xdotool("mousemove", px + dx / 2, py + dy / 2, "mousemove", px + dx, py + dy);
    moved = await x.geometry(id);
    return moved.x === start.x + dx && moved.y === start.y + dy;
  }, { what: "the panel at its new place", interval: 100 }).catch(async (error) => {
    throw new Error(`${error.message}: from ${JSON.stringify(start)} to ${JSON.stringify(moved)}, spot ${spot}, ${await panel.evaluate("JSON.stringify(window.downs)")}`);
  });
  await xdotool("mouseup", 1);
  panel.close();
}

test("the save dialog proposes the page's file name in the home folder, and answers null when cancelled", async () => {
  const app = await launch(program);
  try {
    const panel = await openPage(app.port, (url) => url === "pindle://localhost/panel.html");
    // The first render's refresh activates the panel: come after the focus given to a dialog, it takes
    // the key meant for the dialog, which then waits for an answer that never comes.
    const [panelId] = await waitFor(() => x.windowsNamed("岚札 - 任务管理").then((ids) => ids.length && ids), {
      what: "the panel shown by its first render",
    });
    await panelAtLastPlacement(app, panelId, panel);
    const save = `hostBridge.invoke('plugin:dialog|save', { options: {
      filters: [{ name: 'Markdown', extensions: ['md'] }], defaultPath: 'tasks_2026-12-16.md' } })`;
    const dialog = () => waitFor(() => x.windowsNamed("保存文件").then((ids) => ids.length && ids), { what: "the dialog" });

    const chosen = panel.evaluate(save);
    let [id] = await dialog();
    await x.focus(id);
    await x.key("Return");
    assert.equal(await chosen, path.join(app.dirs.home, "tasks_2026-12-16.md"));
    // The answer can come before the first dialog has left the screen; the next one must not be taken for it.
    await waitFor(() => x.windowsNamed("保存文件").then((ids) => ids.length === 0), { what: "the first dialog gone" });

    const cancelled = panel.evaluate(save);
    [id] = await dialog();
    await x.focus(id);
    await x.key("Escape");
    assert.equal(await cancelled, null);
    panel.close();
  } finally {
    await app.stop();
  }
});

test("the pages' local storage outlives the program", async () => {
  const root = path.join(process.env.E2E_TMP, "storage");
  const env = { HOME: root, XDG_DATA_HOME: path.join(root, "data"), XDG_CACHE_HOME: path.join(root, "cache") };
  mkdirSync(root, { recursive: true });

  const stored = async (write) => {
    const app = await launch(program, { env });
    try {
      const ball = await openPage(app.port, isBall);
      assert.equal(await ball.evaluate("location.origin + ' ' + isSecureContext"), "pindle://localhost true");
      if (write) {
        await ball.evaluate("localStorage.setItem('pindle_holidays_2026', '{\"x\":1}')");
        await sleep(1500);  // the storage is written behind the page's back
      }
      const value = await ball.evaluate("localStorage.getItem('pindle_holidays_2026')");
      ball.close();
      return value;
    } finally {
      await app.stop();
    }
  };
  assert.equal(await stored(true), '{"x":1}');
  assert.equal(await stored(false), '{"x":1}');
});

test("a long list comes back whole through the bridge, however its texts are written", async () => {
  // About 5 MB of answer: held by the host and read in pieces.
  const tasks = taskList(3000);
  tasks[1500].title = "😀 \"引号\" \\ 换行\n制表\t";
  tasks[2999].steps[4].content = "末尾 \u2028 \u0001";
  const app = await launch(program, { files: { "data/pindle/tasks.json": fileText(tasks) } });
  try {
    const panel = await openPage(app.port, (url) => url === "pindle://localhost/panel.html");
    const digest = `(async () => {
      const text = JSON.stringify(await hostBridge.invoke('get_tasks'));
      const bytes = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
      return [text.length, [...new Uint8Array(bytes)].map((b) => b.toString(16).padStart(2, '0')).join('')];
    })()`;
    const expected = JSON.stringify(tasks);
    const wanted = [expected.length, createHash("sha256").update(expected).digest("hex")];
    // Twice: an answer read once is gone, the next is a new one.
    assert.deepEqual(await panel.evaluate(digest), wanted);
    assert.deepEqual(await panel.evaluate(digest), wanted);

    // After a change the next list is built on the one the page keeps: the unchanged tasks are the
    // page's own objects again, and the list is what the file holds.
    const [changed, deleted] = [tasks[10], tasks[20]];
    const next = await panel.evaluate(`(async () => {
      const before = new Set(await hostBridge.invoke('get_tasks'));
      await hostBridge.invoke('update_step_status',
        { taskId: ${JSON.stringify(changed.id)}, stepId: ${JSON.stringify(changed.steps[3].id)}, status: 'Completed' });
      await hostBridge.invoke('delete_task', { taskId: ${JSON.stringify(deleted.id)} });
      const after = await hostBridge.invoke('get_tasks');
      return { reused: after.filter((task) => before.has(task)).length, list: after };
    })()`);
    const saved = JSON.parse(readFileSync(path.join(app.dirs.data, "pindle", "tasks.json"), "utf8"));
    assert.equal(next.list.length, 2999);
    assert.deepEqual(next.list, saved);
    assert.equal(next.reused, 2998);
    panel.close();
  } finally {
    await app.stop();
  }
});

test("exit_app ends the program with code 0", async () => {
  const app = await launch(program);
  try {
    const ball = await openPage(app.port, isBall);
    ball.evaluate("hostBridge.invoke('exit_app')").catch(() => {});
    const status = await Promise.race([app.exited, sleep(5000).then(() => null)]);
    ball.close();
    assert.deepEqual(status, { code: 0, signal: null });
  } finally {
    await app.stop();
  }
});
