// The program's one benchmark, run by hand inside a desktop session (tests/e2e/measure.sh runs it):
//   run-session.sh --compositor -- node tests/e2e/measure.mjs <pindle> <mini_webview> <click_to_map> [options]
// It prints one Markdown table: every row for 0, 1,000 and 10,000 tasks, each figure beside a baseline
// measured in the same run (the machine is shared: ratios count, absolute times only indicate).
//   --counts 0,1000,10000   task counts (five steps each, about 2 kB of file per task)
//   --large 50000           a further count for the command and click rows (0: none)
//   --repeat 7              calls per command figure, clicks per click figure, keys per key figure
//   --pairs 7               start-up pairs (program, minimal program) per task count
//   --idle 60:300           the idle window in seconds after the start
//   --reminder-minutes 15   how long the reminder row watches the web process (60 for the full figure)
//   --quick                 --repeat 3 --pairs 3 --idle 30:150 --reminder-minutes 4
//   --parts startup,session,views,long   which rows: start-up; commands, clicks and memory; the panel's
//                           views; idle and reminders
//   --views ideas,calendar,tasks   which of the view rows
import { execFile } from "node:child_process";
import { closeSync, fsyncSync, openSync, readFileSync, readdirSync, renameSync, rmSync, writeSync } from "node:fs";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

import { descendants, launch, memoryKb, openPage, waitFor, x } from "./harness.mjs";
import { VIEW_NAMES, viewRows } from "./measure-views.mjs";
import { fileText, localMinute, taskList } from "./task_data.mjs";

const run = promisify(execFile);

// ---- options ----------------------------------------------------------------------------------------

const [pindle, mini, clickToMap, ...rest] = process.argv.slice(2);
if (!pindle || !mini || !clickToMap) {
  console.error("usage: node measure.mjs <pindle> <mini_webview> <click_to_map> [options]");
  process.exit(2);
}
const options = {
  counts: [0, 1000, 10000],
  large: 50000,
  repeat: 7,
  pairs: 7,
  idle: [60, 300],
  reminderMinutes: 15,
  parts: ["startup", "session", "views", "long"],
  views: VIEW_NAMES,
};
for (let i = 0; i < rest.length; ++i) {
  const value = () => rest[++i];
  switch (rest[i]) {
    case "--counts": options.counts = value().split(",").map(Number); break;
    case "--large": options.large = Number(value()); break;
    case "--repeat": options.repeat = Number(value()); break;
    case "--pairs": options.pairs = Number(value()); break;
    case "--idle": options.idle = value().split(":").map(Number); break;
    case "--reminder-minutes": options.reminderMinutes = Number(value()); break;
    case "--parts": options.parts = value().split(","); break;
    case "--views": options.views = value().split(","); break;
    case "--quick": Object.assign(options, { repeat: 3, pairs: 3, idle: [30, 150], reminderMinutes: 4 }); break;
    default:
      console.error(`measure.mjs: unknown option ${rest[i]}`);
      process.exit(2);
  }
}

// ---- figures ----------------------------------------------------------------------------------------

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const max = (values) => Math.max(...values);
const ms = (value) => `${value < 10 ? value.toFixed(1) : Math.round(value)} ms`;
const mib = (kb) => `${(kb / 1024).toFixed(Math.abs(kb) < 10240 ? 1 : 0)} MiB`;
const ratio = (a, b) => (b > 0 ? `${(a / b).toFixed(2)}x` : "-");
const grouped = (n) => n.toLocaleString("en-US");

const rows = [];
function row(what, tasks, measured, baseline, times, goal) {
  rows.push({ what, tasks: tasks === undefined ? "-" : grouped(tasks), measured, baseline, times, goal });
  console.error(`measure: ${what}, ${tasks ?? "-"} tasks: ${measured} | ${baseline} | ${times}`);
}

function printTable() {
  console.log("| what | tasks | measured | baseline in the same run | ratio | goal |");
  console.log("|---|---|---|---|---|---|");
  for (const r of rows) console.log(`| ${r.what} | ${r.tasks} | ${r.measured} | ${r.baseline} | ${r.times} | ${r.goal} |`);
}

// ---- processes ---------------------------------------------------------------------------------------

const processName = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
};
const family = (pid) => [pid, ...descendants(pid)];

// Nanoseconds on a CPU of each live thread of the process, by thread (schedstat: exact, not sampled by
// ticks). A thread's time leaves this list when the thread ends.
function threadCpuNs(pid) {
  const byThread = new Map();
  let threads = [];
  try {
    threads = readdirSync(`/proc/${pid}/task`);
  } catch {
    return byThread;
  }
  for (const thread of threads) {
    try {
      byThread.set(`${pid}/${thread}`, Number(readFileSync(`/proc/${pid}/task/${thread}/schedstat`, "utf8").split(" ")[0]));
    } catch {}  // ended in between
  }
  return byThread;
}
const familyThreadCpuNs = (pid) => new Map(family(pid).flatMap((p) => [...threadCpuNs(p)]));
// What the family used since `before` (a familyThreadCpuNs), thread by thread: a total taken twice
// would lose the whole time of every thread that ended in between and could come out below zero.
function cpuSince(before, pid) {
  let used = 0;
  for (const [thread, ns] of familyThreadCpuNs(pid)) used += ns - (before.get(thread) ?? 0);
  return used;
}

// Waits until the program and its web processes use less than 3 % of a core over half a second.
async function settle(pid, timeout = 30000) {
  const deadline = Date.now() + timeout;
  let calm = 0;
  while (Date.now() < deadline && calm < 2) {
    const before = familyThreadCpuNs(pid);
    await sleep(500);
    calm = cpuSince(before, pid) / 500e6 < 0.03 ? calm + 1 : 0;
  }
}

// PSS of the program and everything below it, by process name, in kB: the sample of median total
// among five a second apart, since the pages' collector runs when it likes.
async function memory(pid) {
  const samples = [];
  for (let i = 0; i < 5; ++i) {
    if (i) await sleep(1000);
    samples.push(memoryOnce(pid));
  }
  return samples.sort((a, b) => a.pss - b.pss)[2];
}

function memoryOnce(pid) {
  const byName = new Map();
  let pss = 0;
  let privateKb = 0;
  for (const p of family(pid)) {
    const m = memoryKb(p);
    const name = processName(p);
    byName.set(name, (byName.get(name) ?? 0) + m.pss);
    pss += m.pss;
    privateKb += m.private;
  }
  return { pss, private: privateKb, byName };
}
// The inspector needs the developer extras, with which WebKit keeps each page's last 100 console messages
// (about 4 MiB at 10,000 tasks, of the task list's sort and reminder lines); a user's program keeps none.
// Memory is read after the pages' consoles are cleared and a collection has freed what they held.
async function clearConsoles(pages) {
  for (const page of pages) await page.evaluate("console.clear(), true");
  for (const page of pages) await page.send("Heap.gc");
}

const webProcess = (pid) => family(pid).find((p) => processName(p).startsWith("WebKitWebProces"));
const shortName = (name) =>
  name.startsWith("WebKitWebProces") ? "web" : name.startsWith("WebKitNetworkPr") ? "network" : "program";
const split = (m) => [...m.byName].map(([name, kb]) => `${shortName(name)} ${mib(kb)}`).join(", ");

// ---- programs ----------------------------------------------------------------------------------------

const pageName = (url) => url.split(/[?#]/)[0].split("/").at(-1);
const PINDLE_PAGES = ["index.html", "panel.html", "contextmenu.html", "notification.html"];
const starting = { timeout: 60000 };

function dataFiles(tasks) {
  return tasks.length ? { "data/pindle/tasks.json": fileText(tasks) } : {};
}

// The program with its four pages loaded, one inspector connection each.
async function startPindle(tasks) {
  const app = await launch(pindle, { files: dataFiles(tasks) });
  const pages = {};
  for (const name of PINDLE_PAGES) pages[name] = await openPage(app.port, (url) => pageName(url) === name, starting);
  return { app, pages };
}

async function startMini() {
  const app = await launch(mini);
  const page = await openPage(app.port, () => true, starting);
  await waitFor(() => page.evaluate("!!document.getElementById('hit')"), { what: "the minimal page", ...starting });
  return { app, page };
}

// The idle and reminder rows run both programs as a user does, without the inspector server: with it
// WebKit keeps every console message with its call stack, which for the reminder check's lines at
// 10,000 tasks came to half of the idle CPU measured. The programs' standard output then tells when
// the pages have run: the ball's and the panel's first commands, the minimal page's load.
const uninspected = { WEBKIT_INSPECTOR_HTTP_SERVER: undefined };
const PINDLE_LOADED = ["[Window] move_window: label=floatball", "[Floatball] Panel refresh: pos="];

async function startUninspected(program, { files = {}, loaded }) {
  const app = await launch(program, { files, env: uninspected });
  await waitFor(() => loaded.every((line) => app.stdout().includes(line)), { what: `the pages of ${program}`, ...starting });
  return app;
}
const startUninspectedPindle = (tasks) => startUninspected(pindle, { files: dataFiles(tasks), loaded: PINDLE_LOADED });
const startUninspectedMini = () => startUninspected(mini, { loaded: ["mini_webview: loaded"] });

// Milliseconds from the spawn to the end of the first page's load event (the page's own clock).
async function startupMs(app, page) {
  const loadEnd = await waitFor(() => page.evaluate("document.readyState === 'complete' && performance.timing.loadEventEnd"), {
    what: "the load event",
    ...starting,
  });
  return loadEnd - app.spawnedAt;
}

// ---- rows --------------------------------------------------------------------------------------------

// Round trips of `command` from `page`, in milliseconds, one after another.
async function roundTrips(page, command, args, times) {
  return page.evaluate(`(async () => {
    const out = [];
    for (let i = 0; i < ${times}; ++i) {
      const start = performance.now();
      await hostBridge.invoke(${JSON.stringify(command)}, ${JSON.stringify(args)});
      out.push(performance.now() - start);
    }
    return out;
  })()`);
}

async function getTasksRow(count, pages) {
  const panel = pages["panel.html"];
  const trivial = await roundTrips(panel, "get_app_version", {}, options.repeat * 3);
  const calls = await roundTrips(panel, "get_tasks", {}, options.repeat);
  row(
    "`get_tasks` from the panel page",
    count,
    `median ${ms(median(calls))}, max ${ms(max(calls))}`,
    `a trivial command: median ${ms(median(trivial))}`,
    ratio(median(calls), median(trivial)),
    "<= 150 ms at 10,000",
  );
}

// The ball page's own window query, one after another, while `during` runs: the longest wait.
async function ballWaits(ball, during) {
  await ball.evaluate(`window.__probeStop = false; window.__probe = (async () => {
    const waits = [];
    while (!window.__probeStop) {
      const start = performance.now();
      await hostBridge.invoke('is_contextmenu_visible');
      waits.push(performance.now() - start);
    }
    return waits;
  })(); true`);
  await during();
  return ball.evaluate("window.__probeStop = true; window.__probe");
}

// A page that keeps no list of an earlier answer is sent every task in full: the context-menu page,
// which never asks for tasks itself, started again before each call so that it keeps none.
async function freshPage(page) {
  // The old document is marked: until the reload has begun it still answers as a started page.
  // Later than the answer to this question, which the inspector would otherwise lose with the page.
  await page.evaluate("window.__goes = true, setTimeout(() => location.reload(), 200), true");
  const started = "!window.__goes && document.readyState === 'complete' && !!window.hostBridge && performance.now() > 100";
  await waitFor(() => page.evaluate(started), {
    what: "the page started again",
    ...starting,
  });
  return page;
}

async function firstGetTasksRow(count, pages, app) {
  const menu = pages["contextmenu.html"];
  const trivial = await roundTrips(menu, "get_app_version", {}, options.repeat * 3);
  const firsts = [];
  for (let i = 0; i < options.repeat; ++i) {
    await freshPage(menu);
    await settle(app.pid);
    firsts.push(...(await roundTrips(menu, "get_tasks", {}, 1)));
  }
  row(
    "the first `get_tasks` of a page that keeps no list yet",
    count,
    `median ${ms(median(firsts))}, max ${ms(max(firsts))}`,
    `a trivial command: median ${ms(median(trivial))}`,
    ratio(median(firsts), median(trivial)),
    "<= 150 ms at 10,000",
  );
}

async function blockingRow(count, pages, app) {
  const ball = pages["index.html"];
  const panel = pages["panel.html"];
  const menu = pages["contextmenu.html"];
  const alone = await ballWaits(ball, () => sleep(1500));
  const beside = await ballWaits(ball, async () => {
    await sleep(200);
    await roundTrips(panel, "get_tasks", {}, 3);
    await sleep(200);
  });
  const waitRow = (what, waits) =>
    row(what, count, `waits up to ${ms(max(waits))}`, `alone: up to ${ms(max(alone))}`, ratio(max(waits), max(alone)), "no wait > 100 ms");
  waitRow("the ball's trivial command while the panel's `get_tasks` runs", beside);
  await freshPage(menu);
  await settle(app.pid);
  const whole = await ballWaits(ball, async () => {
    await sleep(200);
    await roundTrips(menu, "get_tasks", {}, 1);
    await sleep(200);
  });
  waitRow("the ball's trivial command while another page reads a whole list (its first `get_tasks`)", whole);
}

// The same bytes written as the data files are: temporary file, fsync, rename, fsync of the folder.
function atomicWriteMs(folder, bytes, { sync = true } = {}) {
  const start = performance.now();
  const temporary = path.join(folder, ".measure.tmp");
  const fd = openSync(temporary, "w");
  for (let done = 0; done < bytes.length; ) done += writeSync(fd, bytes, done);
  if (sync) fsyncSync(fd);
  closeSync(fd);
  renameSync(temporary, path.join(folder, "measure.json"));
  if (sync) {
    const dir = openSync(folder, "r");
    fsyncSync(dir);
    closeSync(dir);
  }
  return performance.now() - start;
}

async function saveRow(count, app, pages, tasks) {
  if (!tasks.length) return;
  const panel = pages["panel.html"];
  const last = tasks.at(-1);
  const folder = path.join(app.dirs.data, "pindle");
  const command = [];
  const refreshed = [];
  const atomic = [];
  const plain = [];
  // The panel keeps a list already, as after its first fetch.
  await roundTrips(panel, "get_tasks", {}, 1);
  for (let i = 0; i < options.repeat; ++i) {
    const status = i % 2 ? "Pending" : "Completed";
    const args = { taskId: last.id, stepId: last.steps.at(-1).id, status };
    const [change] = await roundTrips(panel, "update_step_status", args, 1);
    const [list] = await roundTrips(panel, "get_tasks", {}, 1);
    command.push(change);
    refreshed.push(change + list);
    const bytes = readFileSync(path.join(folder, "tasks.json"));
    atomic.push(atomicWriteMs(folder, bytes));
    plain.push(atomicWriteMs(folder, bytes, { sync: false }));
  }
  const baseline = `atomic write with fsync of the same bytes: ${ms(median(atomic))} (plain write+rename ${ms(median(plain))})`;
  row("`update_step_status`", count, `median ${ms(median(command))}`, baseline, ratio(median(command), median(atomic)), "<= 2x the atomic write");
  row(
    "a change and the panel's next list (`update_step_status`, then `get_tasks`)",
    count,
    `median ${ms(median(refreshed))}`,
    baseline,
    ratio(median(refreshed), median(atomic)),
    "<= 1.5x the atomic write",
  );
}

const BALL = "岚札";
const PANEL = "岚札 - 任务管理";

async function windowId(name, { visible = true } = {}) {
  const args = ["search", ...(visible ? ["--onlyvisible"] : []), "--name", `^${name}$`];
  return waitFor(
    async () => {
      const { stdout } = await run("xdotool", args).catch(() => ({ stdout: "" }));
      const ids = stdout.split("\n").filter(Boolean).map(Number);
      return ids.length === 1 && ids[0];
    },
    { what: `the window ${name}`, ...starting },
  );
}

// Click on the ball to the panel's MapNotify; the panel is hidden again after each. The first opening of
// a day writes the day's backups first: with `firstOfDay` each click is one, the backups of the
// earlier ones (and the tracker with them) removed before it.
async function clickTimes(app, pages, { firstOfDay = false } = {}) {
  const panel = pages["panel.html"];
  const ballId = await windowId(BALL);
  const panelId = await windowId(PANEL, { visible: false });
  // The ball page moves the ball to the screen's edge once it has started.
  await waitFor(async () => (await x.geometry(ballId)).x > 0, { what: "the ball in place", ...starting });
  const hide = async () => {
    await panel.evaluate("hostBridge.invoke('hide_panel')");
    await waitFor(async () => !(await x.geometry(panelId)).viewable, { what: "the panel hidden" });
  };
  // The panel page shows the panel at its first render.
  await hide();
  const backups = path.join(app.dirs.data, "pindle", "backups");
  const times = [];
  for (let i = 0; i <= options.repeat; ++i) {
    if (firstOfDay) rmSync(backups, { recursive: true, force: true });
    await settle(app.pid);
    const { stdout } = await run(clickToMap, [String(ballId), "25", "25", String(panelId), "30000"]);
    // Without `firstOfDay` the first click is the day's first all the same: it is left out.
    if (firstOfDay || i > 0) times.push(Number(stdout));
    await hide();
  }
  return times;
}

// ---- the run -----------------------------------------------------------------------------------------

async function startupRows() {
  for (const count of options.counts) {
    const tasks = taskList(count);
    const ratios = [];
    const own = [];
    const minimal = [];
    for (let i = 0; i < options.pairs; ++i) {
      // Alternate which one starts first, so that neither always meets a calmer machine.
      const order = i % 2 ? ["pindle", "mini"] : ["mini", "pindle"];
      const pair = {};
      for (const which of order) {
        if (which === "mini") {
          const { app, page } = await startMini();
          pair.mini = await startupMs(app, page);
          await app.stop();
        } else {
          const app = await launch(pindle, { files: dataFiles(tasks) });
          const ball = await openPage(app.port, (url) => pageName(url) === "index.html", starting);
          pair.pindle = await startupMs(app, ball);
          await app.stop();
        }
      }
      own.push(pair.pindle);
      minimal.push(pair.mini);
      ratios.push(pair.pindle / pair.mini);
    }
    row(
      "start to the ball page loaded",
      count,
      `median ${ms(median(own))}`,
      `minimal program: median ${ms(median(minimal))}`,
      `${median(ratios).toFixed(2)}x (median of ${ratios.length} pairs)`,
      "<= 1.1x",
    );
  }
}

async function sessionRows() {
  // The minimal program runs beside each count and is read right after the program: PSS splits the
  // pages of a shared library among all the processes that map it, and the other WebKit programs of a
  // shared machine come and go from minute to minute.
  const minimal = await startMini();
  await settle(minimal.app.pid);
  await clearConsoles([minimal.page]);
  const minimalMemory = new Map();

  const clicks = new Map();
  const firstClicks = new Map();
  const pss = new Map();
  const fileKb = new Map();
  const counts = options.large ? [...options.counts, options.large] : options.counts;
  for (const count of counts) {
    const tasks = taskList(count);
    fileKb.set(count, Buffer.byteLength(fileText(tasks)) / 1024);
    const { app, pages } = await startPindle(tasks);
    try {
      await settle(app.pid);
      await clearConsoles(Object.values(pages));
      const loaded = await memory(app.pid);
      minimalMemory.set(count, await memory(minimal.app.pid));
      // The data file as the program read it at its start.
      firstClicks.set(count, await clickTimes(app, pages, { firstOfDay: true }));
      await getTasksRow(count, pages);
      await blockingRow(count, pages, app);
      await saveRow(count, app, pages, tasks);
      clicks.set(count, await clickTimes(app, pages));
      await settle(app.pid);
      await clearConsoles(Object.values(pages));
      const used = await memory(app.pid);
      pss.set(count, { loaded, used });
      // Last, since the page then keeps a list it never needs.
      await firstGetTasksRow(count, pages, app);
    } finally {
      await app.stop();
    }
  }
  await minimal.app.stop();

  const zero = counts[0];
  for (const count of counts) {
    const times = clicks.get(count);
    const base = clicks.get(zero);
    row(
      "click on the ball to the panel mapped",
      count,
      `median ${ms(median(times))}, max ${ms(max(times))}`,
      `${grouped(zero)} tasks: median ${ms(median(base))}`,
      ratio(median(times), median(base)),
      "<= 100 ms at 10,000",
    );
  }
  for (const count of counts) {
    const times = firstClicks.get(count);
    const later = clicks.get(count);
    row(
      "the first click of the day on the ball to the panel mapped (the day's backups written first)",
      count,
      `median ${ms(median(times))}, max ${ms(max(times))}`,
      `later clicks: median ${ms(median(later))}`,
      ratio(median(times), median(later)),
      "<= 100 ms at 10,000",
    );
  }
  for (const count of options.counts) {
    const { loaded, used } = pss.get(count);
    row(
      "total PSS, four windows loaded",
      count,
      `${mib(loaded.pss)} (${split(loaded)}); after the commands and clicks above ${mib(used.pss)} (${split(used)})`,
      `one-window minimal program, read beside it: ${mib(minimalMemory.get(count).pss)}`,
      ratio(loaded.pss, minimalMemory.get(count).pss),
      count === 0 ? "<= 1.3x" : "(the next row)",
    );
  }
  const empty = pss.get(zero);
  for (const count of options.counts) {
    if (count === zero) continue;
    const grown = pss.get(count).used.pss - empty.used.pss;
    row(
      "total PSS above the empty case, after use",
      count,
      `${grown < 0 ? "" : "+"}${mib(grown)}`,
      `file size ${mib(fileKb.get(count))}`,
      ratio(grown, fileKb.get(count)),
      "<= 3x the file size",
    );
  }
}

// Reminders: 2,000 tasks whose starts are spread over the watch, so that every check finds some due.
function dueTasks(minutes) {
  const now = Date.now();
  const span = (minutes + 6) * 60000;
  return taskList(2000, { startOf: (i) => localMinute(new Date(now + 60000 + (i * span) / 2000)) });
}

async function longRows() {
  const [from, to] = options.idle;
  const started = [];
  try {
    started.push({ name: "mini", app: await startUninspectedMini() });
    for (const count of options.counts) started.push({ name: count, app: await startUninspectedPindle(taskList(count)) });
    const reminders = { name: "reminders", app: await startUninspectedPindle(dueTasks(options.reminderMinutes)) };
    started.push(reminders);

    const at = (app, seconds) => sleep(Math.max(0, app.spawnedAt + seconds * 1000 - Date.now()));
    const cpu = new Map();
    const web = webProcess(reminders.app.pid);
    // The web process's private memory at the start, then the lowest of a reading every 5 s in each
    // minute: the level the collector brings it back to, where one reading a minute lands anywhere in
    // the collector's cycle (10 MiB apart from one minute to the next).
    const samples = [memoryKb(web).private];

    const idle = (async () => {
      const first = new Map();
      for (const s of started.filter((s) => s.name !== "reminders")) {
        await at(s.app, from);
        first.set(s.name, familyThreadCpuNs(s.app.pid));
      }
      for (const s of started.filter((s) => s.name !== "reminders")) {
        await at(s.app, to);
        cpu.set(s.name, cpuSince(first.get(s.name), s.app.pid) / ((to - from) * 1e9));
      }
    })();
    const watch = (async () => {
      for (let minute = 1; minute <= options.reminderMinutes; ++minute) {
        let lowest = Infinity;
        for (let second = 5; second <= 60; second += 5) {
          await at(reminders.app, (minute - 1) * 60 + second);
          lowest = Math.min(lowest, memoryKb(web).private);
        }
        samples.push(lowest);
      }
    })();
    await Promise.all([idle, watch]);

    const percent = (share) => `${(share * 100).toFixed(2)} %`;
    for (const count of options.counts) {
      row(
        `idle CPU, all windows loaded, ${from}-${to} s`,
        count,
        `${percent(cpu.get(count))} of a core`,
        `minimal program, same window: ${percent(cpu.get("mini"))}`,
        ratio(cpu.get(count), cpu.get("mini")),
        count >= 10000 ? "<= 1.5x" : "<= 1.2x",
      );
    }
    // The panel checks its reminders once a minute: what the window's CPU above the empty program's
    // comes to per check.
    const checks = (to - from) / 60;
    const zero = options.counts[0];
    for (const count of options.counts) {
      if (count === zero) continue;
      const perCheck = ((cpu.get(count) - cpu.get(zero)) * (to - from) * 1000) / checks;
      row(
        `CPU of one reminder check: the idle window's above ${grouped(zero)} tasks, over ${checks} checks`,
        count,
        ms(perCheck),
        "-",
        "-",
        count >= 10000 ? "<= 40 ms at 10,000" : "-",
      );
    }
    const perCheck = (a, b) => (samples[b] - samples[a]) / (b - a);
    const tenth = Math.min(10, samples.length - 1);
    const later = samples.length - 1 > 10 ? `, then ${mib(perCheck(10, samples.length - 1))} per check to minute ${samples.length - 1}` : "";
    row(
      "web process private memory (lowest each minute), 2,000 tasks due",
      2000,
      `${mib(perCheck(0, tenth))} per one-minute check in the first ${tenth} minutes${later}`,
      `at the start: ${mib(samples[0])}, at the end: ${mib(samples.at(-1))}`,
      "-",
      "flat after the first 10 minutes",
    );
  } finally {
    for (const s of started) await s.app.stop();
  }
}

// A part that fails leaves the rows of the others in the table.
const parts = { startup: startupRows, session: sessionRows, views: () => viewRows({ pindle, options, row, settle }), long: longRows };
const failed = [];
for (const [part, rows] of Object.entries(parts)) {
  if (!options.parts.includes(part)) continue;
  try {
    await rows();
  } catch (error) {
    failed.push(part);
    console.error(`measure: the ${part} rows failed: ${error.stack}`);
  }
}
console.log(`measure.sh ${process.argv.slice(5).join(" ")}: ${new Date().toISOString()}, load average ${readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ")}`);
printTable();
if (failed.length) {
  console.log(`\nFailed, and missing above: the ${failed.join(", ")} rows.`);
  process.exitCode = 1;
}
