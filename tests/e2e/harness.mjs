// Helpers for end-to-end tests that run inside run-session.sh: launching a program with a throw-away
// home and data folder, WebKit's remote inspector (list the pages, evaluate scripts in them), and the
// X tools (xdotool, xwininfo, xprop, import) for real clicks, keys, window queries and screenshots.
//
// A test is a node:test file registered with pindle_e2e_test() in CMakeLists.txt, for example:
//   const app = await launch(process.env.E2E_PINDLE);
//   const ball = await openPage(app.port, (url) => new URL(url).pathname === "/index.html");
//   const [id] = await waitFor(() => x.windowsNamed("岚札").then((ids) => ids.length && ids));
//   await x.click(id, 25, 25);
//   assert.equal(await ball.evaluate("document.title"), "岚札");
//   ball.close();
//   assert.equal((await app.stop()).code, ...);
import { execFile, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

import { WebSocketClient } from "./websocket.mjs";

const run = promisify(execFile);

export async function waitFor(check, { timeout = 30000, interval = 50, what = "condition" } = {}) {
  const deadline = Date.now() + timeout;
  let lastError;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}` + (lastError ? `: ${lastError.message}` : ""));
    }
    await sleep(interval);
  }
}

// A port for a program's inspector server. The program binds it itself, so it cannot be held open for
// it: a port the kernel handed out and took back may meanwhile become the local end of any outgoing
// connection (the suites' own fetches among them), and a suite running beside this one may be handed
// it too. So ports come from below the kernel's range for outgoing connections, each claimed by a file
// created exclusively in a folder every harness process shares, and kept until this process ends.
const PORT_CLAIMS = path.join(os.tmpdir(), "pindle-e2e-ports");
const FIRST_PORT = 20000;
const PORTS = 10000;
const claims = [];
process.on("exit", () => claims.forEach((claim) => rmSync(claim, { force: true })));

function claim(port) {
  const file = path.join(PORT_CLAIMS, String(port));
  try {
    writeFileSync(file, String(process.pid), { flag: "wx" });
  } catch {
    return false;  // claimed by another harness process (or left by one that was killed)
  }
  claims.push(file);
  return true;
}

function canListen(port) {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once("error", () => resolve(false));
    server.listen(port, "127.0.0.1", () => server.close(() => resolve(true)));
  });
}

export async function freePort() {
  mkdirSync(PORT_CLAIMS, { recursive: true });
  const start = Math.floor(Math.random() * PORTS);
  for (let i = 0; i < PORTS; ++i) {
    const port = FIRST_PORT + ((start + i) % PORTS);
    // A port some other program listens on stays claimed, so that no later search tries it again.
    if (claim(port) && (await canListen(port))) return port;
  }
  throw new Error(`no free port among ${FIRST_PORT}-${FIRST_PORT + PORTS - 1} for an inspector server`);
}

// ---- processes ---------------------------------------------------------------------------------

// Field 22 of /proc/<pid>/stat: tells a process from a later one that reuses its number.
export function startTime(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ")[19];
  } catch {
    return undefined;
  }
}

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return undefined;
  }
}

// Every live process below `pid` (the web and network processes of a WebKit program).
export function descendants(pid) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const parent = parentOf(name);
    if (parent === undefined) continue;
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
  }
  const found = [];
  const queue = [...(children.get(pid) ?? [])];
  while (queue.length) {
    const child = queue.shift();
    found.push(child);
    queue.push(...(children.get(child) ?? []));
  }
  return found;
}

export function isAlive(pid, started) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    // A zombie has ended; only its parent's wait is missing.
    return fields[0] !== "Z" && (started === undefined || fields[19] === started);
  } catch {
    return false;
  }
}

// Every live process whose environment, as it was started, holds `mark` ("NAME=value"), as
// [pid, start time]. Unlike the process tree, this finds a process whose parent has already ended.
export function processesMarked(mark) {
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let environ;
    try {
      environ = readFileSync(`/proc/${name}/environ`, "utf8");
    } catch {
      continue; // ended in between, or not ours to read
    }
    if (!environ.split("\0").includes(mark)) continue;
    const started = startTime(name);
    if (started !== undefined && isAlive(name, started)) found.push([Number(name), started]);
  }
  return found;
}

// Waits until no process carries `mark`: a while for them to end by themselves (web processes follow
// their program), then they are killed, and waited for again.
async function endProcessesMarked(mark) {
  const ended = await waitFor(() => processesMarked(mark).length === 0, { timeout: 2000 }).then(
    () => true,
    () => false,
  );
  if (ended) return;
  await waitFor(
    () => {
      const left = processesMarked(mark);
      for (const [pid] of left) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {} // ended in between
      }
      return left.length === 0;
    },
    { timeout: 10000, what: `the processes of ${mark} to end` },
  );
}

// The unique name on the session bus of the connection that process `pid` holds (its tray, say).
export async function sessionBusName(pid) {
  const gdbus = async (...args) => (await run("gdbus", ["call", "--session", ...args])).stdout;
  const bus = ["--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus"];
  const names = (await gdbus(...bus, "--method", "org.freedesktop.DBus.ListNames")).match(/:[\d.]+/g);
  for (const name of names) {
    const owner = await gdbus(...bus, "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", name).catch(() => "");
    if (owner.includes(`(uint32 ${pid},)`)) return name;
  }
  return undefined;
}

// Memory of one process in kB from /proc/<pid>/smaps_rollup: the proportional set size (shared pages
// split among their users, so other programs on the machine move it) and the private pages alone.
export function memoryKb(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? 0);
    return { pss: field("Pss"), private: field("Private_Clean") + field("Private_Dirty") };
  } catch {
    return { pss: 0, private: 0 };
  }
}

// Starts `program` with a fresh HOME, XDG_DATA_HOME, config and cache folders and working directory,
// and the remote inspector on a free local port. `files` are written first, by path below the app's
// folder: { "data/pindle/tasks.json": "[]" } (home/, data/ and work/ are there). `sharing`: another
// launch's folders instead, as a second start by the same user (stop it before that one). `stop()` ends
// the program and everything it started, found by the mark E2E_PROGRAM in their environment, before it
// removes the folders they write into (those it made).
let sharedLaunches = 0;
export async function launch(program, { args = [], env = {}, port, files = {}, sharing } = {}) {
  const root = sharing?.dirs.root ?? mkdtempSync(path.join(process.env.E2E_TMP ?? os.tmpdir(), "app-"));
  const mark = sharing ? `${root}#${++sharedLaunches}` : root;
  const dirs = sharing?.dirs ?? {
    root,
    home: path.join(root, "home"),
    data: path.join(root, "data"),
    work: path.join(root, "work"),
  };
  if (!sharing) for (const dir of [dirs.home, dirs.data, dirs.work]) mkdirSync(dir);
  for (const [name, content] of Object.entries(files)) {
    const file = path.join(root, name);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, content);
  }
  port ??= await freePort();
  // The program runs in its own working folder, so a relative path is taken from ours.
  if (program.includes("/")) program = path.resolve(program);
  const spawnedAt = Date.now();
  const child = spawn(program, args, {
    cwd: dirs.work,
    env: {
      ...process.env,
      HOME: dirs.home,
      XDG_DATA_HOME: dirs.data,
      XDG_CONFIG_HOME: path.join(dirs.home, ".config"),
      XDG_CACHE_HOME: path.join(dirs.home, ".cache"),
      WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${port}`,
      ...env,
      E2E_PROGRAM: mark,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  await new Promise((resolve, reject) => {
    child.once("spawn", resolve);
    child.once("error", reject);
  });

  let stdout = "";
  let stderr = "";
  child.stdout.on("data", (chunk) => (stdout += chunk));
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  launched.set(port, { child, stderr: () => stderr });

  return {
    pid: child.pid,
    spawnedAt,  // epoch milliseconds, taken after the files were written
    port,
    dirs,
    exited,
    stdout: () => stdout,
    stderr: () => stderr,
    targets: () => targets(port),
    // Ends the program (SIGTERM, then SIGKILL after `grace` ms) and any process it left behind.
    async stop({ grace = 3000 } = {}) {
      await closeConnections(port);
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      const result = await Promise.race([exited, sleep(grace).then(() => null)]);
      if (!result) child.kill("SIGKILL");
      const status = result ?? (await exited);
      await endProcessesMarked(`E2E_PROGRAM=${mark}`);
      if (!sharing && !process.env.E2E_KEEP) rmSync(root, { recursive: true, force: true });
      return status;
    },
  };
}

// A failed wait for what a key or click should have done, told with what happened meanwhile: the events
// of the window watched since (x.watch), whether the program still answers `page`'s commands (a main
// loop held up elsewhere answers late or not at all), and who holds the keyboard.
export async function withWhatHappened(error, events, page) {
  const started = Date.now();
  const answer = await page
    .evaluate("hostBridge.invoke('get_app_version')", { timeout: 10000 })
    .then(() => `the program answered a command in ${Date.now() - started} ms`)
    .catch((e) => `the program did not answer a command: ${e.message}`);
  const input = process.env.E2E_INPUT_STATE
    ? (await tool(process.env.E2E_INPUT_STATE, []).catch((e) => `input state unknown: ${e.message}`)).trim()
    : "input state not asked";
  return new Error(`${error.message}; events since: ${events.summary()}; ${answer}; ${input}`);
}

// Closes window `id` as a user would from the keyboard: the window manager's focus on it, then alt+F4,
// waited for until the window is no longer viewable. `page` is a page of its program, asked on failure.
export async function closeByKeyboard(id, page) {
  await x.activate(id);
  const events = await x.watch(id, "structure");
  try {
    await x.key("alt+F4");
    await waitFor(async () => !(await x.geometry(id)).viewable, { what: `window ${id} closed by alt+F4` }).catch(
      async (error) => {
        throw await withWhatHappened(error, events, page);
      },
    );
  } finally {
    events.stop();
  }
}

// ---- the remote inspector ----------------------------------------------------------------------

const entities = { "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"', "&#39;": "'" };
const unescape = (text) => text.replace(/&(amp|lt|gt|quot|#39);/g, (e) => entities[e]);

// The inspectable pages as the inspector's HTTP server lists them: [{ name, url, socket }].
export async function targets(port) {
  const response = await fetch(`http://127.0.0.1:${port}/`);
  const html = await response.text();
  const found = [];
  const row =
    /<div class="targetname">(.*?)<\/div><div class="targeturl">(.*?)<\/div>.*?'\/socket\/(\d+\/\d+\/\w+)'/g;
  for (const [, name, url, socket] of html.matchAll(row)) {
    found.push({ name: unescape(name), url: unescape(url), socket: `/socket/${socket}` });
  }
  return found;
}

// The programs by inspector port, so that a failed wait for a page can tell how its program fares.
const launched = new Map();

export async function waitForTarget(port, predicate, options = {}) {
  try {
    return await waitFor(async () => (await targets(port)).find(predicate), { what: "an inspector target", ...options });
  } catch (error) {
    const program = launched.get(port);
    if (!program) throw error;
    const { exitCode, signalCode } = program.child;
    const state = exitCode === null && signalCode === null ? "still runs" : `ended (${exitCode ?? signalCode})`;
    throw new Error(`${error.message}; the program ${state}, its standard error ends: ${program.stderr().slice(-1500)}`);
  }
}

// One inspector session on one page. The socket speaks the Target domain; the page's own domains
// (Runtime, Page, ...) travel wrapped in Target.sendMessageToTarget.
export class InspectorPage {
  static async open(port, target, { timeout = 5000 } = {}) {
    const page = new InspectorPage();
    page.pending = new Map();
    page.nextId = 1;
    page.socket = await WebSocketClient.connect(`ws://127.0.0.1:${port}${target.socket}`, { timeout });
    const created = new Promise((resolve, reject) => {
      page.socket.onmessage = (text) => {
        const message = JSON.parse(text);
        if (message.method === "Target.targetCreated") {
          page.targetId = message.params.targetInfo.targetId;
          resolve();
        } else if (message.method === "Target.dispatchMessageFromTarget") {
          page.settle(JSON.parse(message.params.message));
        } else if (message.id !== undefined && message.error) {
          page.settle(message);
        }
      };
      page.socket.onclose = () => {
        reject(new Error("inspector socket closed"));
        for (const { reject: fail } of page.pending.values()) fail(new Error("inspector socket closed"));
        page.pending.clear();
      };
    });
    let timer;
    try {
      await Promise.race([
        created,
        new Promise((_, reject) => {
          timer = setTimeout(() => reject(new Error(`no page behind ${target.socket}`)), timeout);
        }),
      ]);
    } catch (error) {
      page.close();
      throw error;
    } finally {
      clearTimeout(timer);
    }
    return page;
  }

  settle(message) {
    const waiting = this.pending.get(message.id);
    if (!waiting) return;
    this.pending.delete(message.id);
    if (message.error) waiting.reject(new Error(message.error.message));
    else waiting.resolve(message.result);
  }

  // Rejects after `timeout` ms without an answer, so a page that never answers ends its test with
  // the expression it was asked, not with the suite's time limit.
  send(method, params = {}, { timeout = 120000, what = method } = {}) {
    const id = this.nextId++;
    const inner = JSON.stringify({ id, method, params });
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`the page did not answer within ${timeout / 1000} s: ${what}`));
      }, timeout);
      const settled = (settle) => (value) => {
        clearTimeout(timer);
        settle(value);
      };
      this.pending.set(id, { resolve: settled(resolve), reject: settled(reject) });
      this.socket.send(
        JSON.stringify({
          id,
          method: "Target.sendMessageToTarget",
          params: { targetId: this.targetId, message: inner },
        }),
      );
    });
  }

  // The value of `expression` (statements allowed, the last one's value counts) in the page; a
  // promise is awaited; a thrown error or a rejected promise rejects.
  async evaluate(expression, { timeout } = {}) {
    // WebKit's Runtime.evaluate cannot await, so the value always comes back as a promise to await.
    const wrapped = `Promise.resolve((0, eval)(${JSON.stringify(expression)}))`;
    const what = `evaluate ${expression.length > 120 ? `${expression.slice(0, 120)}...` : expression}`;
    const { result: promise, wasThrown } = await this.send("Runtime.evaluate", { expression: wrapped }, { timeout, what });
    if (wasThrown) throw new Error(`page threw: ${promise.description}`);
    const { result, wasThrown: rejected } = await this.send(
      "Runtime.awaitPromise",
      { promiseObjectId: promise.objectId, returnByValue: true },
      { timeout, what },
    );
    if (rejected) throw new Error(`page threw: ${result.description ?? JSON.stringify(result.value)}`);
    return result.value;
  }

  close() {
    this.socket.onclose = () => {};
    this.socket.close();
  }
}

// One inspector connection per page for as long as its program runs: WebKit often leaves a second
// connection to a page that already has one unanswered. Keyed by port and socket path.
const connections = new Map();

// The page's connection, opened on first use. Its close() keeps it open for the page's next user;
// closeConnections(port) ends them all once the program is gone.
export function connectPage(port, target, options = {}) {
  const key = `${port} ${target.socket}`;
  let connection = connections.get(key);
  if (!connection) {
    connection = InspectorPage.open(port, target, options).then((page) => {
      const socketClose = page.socket.onclose;
      page.socket.onclose = () => {
        connections.delete(key);
        socketClose?.();
      };
      page.close = () => {};
      page.end = () => {
        connections.delete(key);
        page.socket.onclose = () => {};
        page.socket.close();
      };
      return page;
    });
    connections.set(key, connection);
    connection.catch(() => connections.delete(key));
  }
  return connection;
}

export async function closeConnections(port) {
  for (const [key, connection] of [...connections]) {
    if (!key.startsWith(`${port} `)) continue;
    connections.delete(key);
    await connection.then((page) => page.end()).catch(() => {});
  }
}

// The one visible window of that exact name, once there is one; more than one is an error.
export async function onlyWindowNamed(name, options = {}) {
  const [id, ...more] = await waitFor(async () => {
    const ids = await x.windowsNamed(name);
    return ids.length > 0 && ids;
  }, { what: `a visible window named ${name}`, ...options });
  if (more.length) throw new Error(`${more.length + 1} windows named ${name}`);
  return id;
}

// Opens the page whose URL satisfies `match` once it exists and has finished loading.
export async function openPage(port, match, options = {}) {
  const target = await waitForTarget(port, (t) => match(t.url), options);
  const page = await connectPage(port, target);
  await waitFor(() => page.evaluate("document.readyState === 'complete'"), { what: "page load", ...options });
  return page;
}

// A press on the ball counts once the ball page has moved the ball to its start place: until then its
// handlers may not be attached (they come with its first render, which can follow the page's load), and
// it takes the ball to stand at (0, 0), so that a drag jumps it to the corner. The program makes the
// ball's window at that place already, so the move's line in its output tells it, not the window's place.
export async function ballPagePlaced(app, options = {}) {
  await waitFor(() => app.stdout().includes("[Window] move_window: label=floatball"), {
    what: "the ball page's move of the ball to its start place",
    ...options,
  });
}

// The panel's geometry once its start has settled: the ball at the start place the ball page moved it
// to first (a panel placed before that moves beside it once the ball stands there), the shell's last
// placement (the first render's refresh, or that move) logged and the window standing there, and the
// page laid out at the window's size. A command of the panel page answered after each step tells that
// the program has had the window's report too: until then a move or a click can meet a panel about to
// move, and a move of the panel is not the user's to the shell.
export async function panelAtLastPlacement(app, id, panel) {
  const ballStart = /\[Window\] move_window: label=floatball, pos=\((-?[\d.]+), (-?[\d.]+)\)/;
  const [ballId] = await waitFor(() => x.windowsNamed("岚札").then((ids) => ids.length && ids), { what: "the ball" });
  await waitFor(async () => {
    const start = ballStart.exec(app.stdout());
    const g = start && (await x.geometry(ballId));
    return g && g.x === Math.round(Number(start[1])) && g.y === Math.round(Number(start[2]));
  }, { what: "the ball at its start place" });
  await panel.evaluate("hostBridge.invoke('get_app_version')");
  const placement = /\[Floatball\] (?:Panel refresh: pos=|Floatball at its start place .*?, panel moved beside it: )\((-?\d+), (-?\d+)\)/g;
  let at;
  // The window read anew each time: a resize of that placement can still be on its way.
  const atLastPlacement = async () => {
    const placed = [...app.stdout().matchAll(placement)].at(-1);
    at = await x.geometry(id);
    return Boolean(placed) && at.x === Number(placed[1]) && at.y === Number(placed[2]);
  };
  await waitFor(atLastPlacement, { what: "the panel at its last placement" });
  await panel.evaluate("hostBridge.invoke('get_app_version')");
  await waitFor(
    async () => (await atLastPlacement()) && panel.evaluate(`innerWidth === ${at.width} && innerHeight === ${at.height}`),
    { what: "the panel page laid out at the window's size, the window at its last placement" },
  ).catch((error) => {
    throw new Error(`${error.message}: the window at ${JSON.stringify(at)}`);
  });
  await panel.evaluate("hostBridge.invoke('get_app_version')");
  return at;
}

// `program` started with `files` (as `launch` takes them), its panel page opened and its panel window
// settled at its last placement: { app, page, id }. A start that fails half-way stops the program, which
// the caller's clean-up never sees.
export async function startPanel(program, { files = {}, timeout = 30000 } = {}) {
  const app = await launch(program, { files });
  try {
    const page = await openPage(app.port, (url) => url === "pindle://localhost/panel.html", { timeout });
    const id = await onlyWindowNamed("岚札 - 任务管理", { timeout });
    await panelAtLastPlacement(app, id, page);
    return { app, page, id };
  } catch (error) {
    await app.stop();
    throw error;
  }
}

// The x of a spot at height y of the page that is a window drag region itself (data-drag-region),
// not one of the buttons on it; null when there is none.
export function dragRegionSpot(page, y = 20) {
  return page.evaluate(`(() => {
    for (let x = 5; x < innerWidth; x += 5) {
      const element = document.elementFromPoint(x, ${y});
      if (element && element.hasAttribute('data-drag-region')) return x;
    }
    return null;
  })()`);
}

// ---- X --------------------------------------------------------------------------------------------

async function tool(name, args) {
  const { stdout } = await run(name, args, { env: process.env });
  return stdout;
}

// xdotool's --sync waits without a limit of its own, forever when the window goes away meanwhile.
async function xdotoolSynced(command, id, failed) {
  await run("xdotool", [command, "--sync", String(id)], { env: process.env, timeout: 10000 }).catch((error) => {
    throw new Error(`window ${id} ${failed}: ${error.killed ? "not within 10 s" : error.message}`);
  });
}

export const x = {
  // Visible windows of a process, by _NET_WM_PID.
  async windowsOf(pid) {
    const out = await tool("xdotool", ["search", "--onlyvisible", "--pid", String(pid)]).catch(() => "");
    return out.split("\n").filter(Boolean).map(Number);
  },
  async windowsNamed(name) {
    const out = await tool("xdotool", ["search", "--onlyvisible", "--name", `^${name}$`]).catch(() => "");
    return out.split("\n").filter(Boolean).map(Number);
  },
  // Position of the window's top-left corner on the screen and its size, in pixels; its map state and
  // whether mapped; its title.
  async geometry(id) {
    const out = await tool("xwininfo", ["-id", String(id)]);
    const field = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(out)[1]);
    const mapState = /Map State: (\w+)/.exec(out)?.[1];
    return {
      x: field("Absolute upper-left X"),
      y: field("Absolute upper-left Y"),
      width: field("Width"),
      height: field("Height"),
      depth: field("Depth"),
      mapState,
      viewable: mapState === "IsViewable",
      title: /xwininfo: Window id: \S+ (.*)/.exec(out)?.[1],
    };
  },
  // Every window of a process, shown or not, for a failure's message: title, map state and place.
  async describeWindowsOf(pid) {
    const out = await tool("xdotool", ["search", "--pid", String(pid)]).catch(() => "");
    const windows = [];
    for (const id of out.split("\n").filter(Boolean)) {
      const g = await this.geometry(id).catch(() => null);
      windows.push(g ? `${g.title} ${g.mapState} (${g.x}, ${g.y})` : `${id} gone`);
    }
    return windows.join("; ") || "none";
  },
  // Raw xprop text of one property ("_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE"), or "" when unset.
  async property(id, name) {
    const out = await tool("xprop", ["-id", String(id), name]);
    return /not found|no such atom/.test(out) ? "" : out.trim();
  },
  async rootProperty(name) {
    return (await tool("xprop", ["-root", name])).trim();
  },
  // The X events of a window ("root" for the root window) from now on, for a failure's message: a wait
  // that polls can miss a window unmapped and mapped again, or a property set and reset, in between.
  // `masks` are xev's event masks ("structure", "property"); property changes are always watched.
  async watch(id, ...masks) {
    const where = id === "root" ? ["-root"] : ["-id", String(id)];
    const events = ["property", ...masks.filter((mask) => mask !== "property")].flatMap((mask) => ["-event", mask]);
    // Line-buffered: piped, xev would keep its output until it ends.
    const child = spawn("stdbuf", ["-oL", "xev", ...where, ...events], { env: process.env, stdio: ["ignore", "pipe", "ignore"] });
    const started = Date.now();
    const seen = [];
    let rest = "";
    child.stdout.on("data", (chunk) => {
      const lines = (rest + chunk).split("\n");
      rest = lines.pop();
      for (const line of lines) {
        const event = /^(\w+) event, serial \d+, synthetic (\w+)/.exec(line);
        if (event) seen.push({ at: Date.now() - started, type: event[1], synthetic: event[2] === "YES" });
        const atom = /atom 0x[0-9a-f]+ \(([^)]+)\)/.exec(line);
        if (atom && seen.length) seen[seen.length - 1].atom = atom[1];
      }
    });
    // Selected once a change of a mark property of our own comes back.
    const mark = "_PINDLE_E2E_WATCH";
    await waitFor(async () => {
      await tool("xprop", [...where, "-f", mark, "32c", "-set", mark, String(started)]);
      return seen.some((event) => event.atom === mark);
    }, { what: `xev watching ${id}`, interval: 100, timeout: 10000 });
    const since = seen.length;
    return {
      // "120 ms UnmapNotify, 130 ms PropertyNotify WM_STATE, ..." since the watch began.
      summary: () =>
        seen
          .slice(since)
          .filter((event) => event.atom !== mark)
          .map((event) => `${event.at} ms ${event.type}${event.synthetic ? " (sent)" : ""}${event.atom ? ` ${event.atom}` : ""}`)
          .join(", ") || "none",
      stop: () => child.kill(),
    };
  },
  // The pointer to a point of the screen, pressing nothing.
  async pointerTo(sx, sy) {
    await tool("xdotool", ["mousemove", String(sx), String(sy)]);
  },
  // A real click at (dx, dy) inside the window, through the X server.
  async click(id, dx, dy, button = 1) {
    const g = await this.geometry(id);
    // No --sync: it waits for the pointer to move, forever when it already is there. The server
    // handles the motion and the press in order anyway.
    await tool("xdotool", ["mousemove", String(g.x + dx), String(g.y + dy), "click", String(button)]);
  },
  async focus(id) {
    await xdotoolSynced("windowfocus", id, "did not take the input focus");
  },
  // The window manager's own focus, as a click would give it: openbox's keys (alt+F4) act on the window
  // it takes for focused, which can lag behind the X input focus that `focus` waits for.
  async activate(id) {
    await xdotoolSynced("windowactivate", id, "did not become active");
  },
  async key(...keys) {
    await tool("xdotool", ["key", "--clearmodifiers", ...keys]);
  },
  async type(text) {
    // "--": a text that begins with "-" is text, not an option.
    await tool("xdotool", ["type", "--delay", "20", "--", text]);
  },
  // The whole screen as PNG.
  async screenshot(file) {
    await tool("import", ["-window", "root", file]);
    return file;
  },
  // [r, g, b] of one pixel of the screen.
  async pixel(sx, sy) {
    const out = await tool("import", ["-window", "root", "-crop", `1x1+${sx}+${sy}`, "-depth", "8", "txt:-"]);
    const match = /\((\d+),(\d+),(\d+)/.exec(out.split("\n")[1]);
    return match.slice(1, 4).map(Number);
  },
};
