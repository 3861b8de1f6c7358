// Start-up time and memory of the program against a minimal one-window WebKitGTK program, in one run.
// Run by hand inside a session (tests/e2e/measure.sh does both):
//   run-session.sh --compositor -- node tests/e2e/measure.mjs <pindle> <mini_webview> [runs]
// Start-up: from the spawn to the end of the load event of the floating ball's page (for the minimal
// program, of its only page), read from the page's own Navigation Timing, so polling adds nothing.
// Memory: the PSS (smaps_rollup) of the program and every process below it, once all its windows'
// pages have loaded and a short pause has let them settle; beside it the private pages, which other
// programs on the machine do not move as they move the PSS.
import { readFileSync } from "node:fs";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

import { InspectorPage, descendants, launch, memoryKb, targets, waitFor } from "./harness.mjs";

const [pindle, mini, runsText = "3"] = process.argv.slice(2);
if (!pindle || !mini) {
  console.error("usage: node measure.mjs <pindle> <mini_webview> [runs]");
  process.exit(2);
}
const runs = Number(runsText);
const settleMs = 2000;
const pindlePages = ["index.html", "panel.html", "contextmenu.html", "notification.html"];

// Whatever scheme and host the program serves its pages under, the name ends the path.
const pageOf = (url) => url.split(/[?#]/)[0].split("/").at(-1);

// Epoch milliseconds of the end of the load event of the page behind `target`.
async function loadEnd(port, target, timeout, ready = "true") {
  const page = await InspectorPage.open(port, target);
  try {
    return await waitFor(
      () => page.evaluate(`document.readyState === 'complete' && (${ready}) && performance.timing.loadEventEnd`),
      { timeout, interval: 20, what: `load of ${target.url}` },
    );
  } finally {
    page.close();
  }
}

function memory(pid) {
  const processes = [pid, ...descendants(pid)].map((p) => {
    let name = "?";
    try {
      name = readFileSync(`/proc/${p}/comm`, "utf8").trim();
    } catch {}
    return { name, ...memoryKb(p) };
  });
  const total = (key) => processes.reduce((sum, p) => sum + p[key], 0);
  return { pssKb: total("pss"), privateKb: total("private"), processes };
}

async function measureOnce(program, { first, ready, all }) {
  const spawned = Date.now();
  const app = await launch(program);
  try {
    const timeout = 30000;
    const target = await waitFor(async () => (await targets(app.port)).find((t) => first(pageOf(t.url))), {
      timeout,
      interval: 20,
      what: `the first page of ${path.basename(program)}`,
    });
    const startupMs = (await loadEnd(app.port, target, timeout, ready)) - spawned;

    // The other windows come up right after the first; a page missing after 15 s is left out.
    const loaded = [];
    for (const wanted of all) {
      const page = await waitFor(async () => (await targets(app.port)).find((t) => pageOf(t.url) === wanted), {
        timeout: 15000,
        what: wanted,
      }).catch(() => null);
      if (page && (await loadEnd(app.port, page, timeout).catch(() => null))) loaded.push(wanted);
    }
    await sleep(settleMs);
    return { startupMs, loaded, ...memory(app.pid) };
  } finally {
    await app.stop();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (kb) => (kb / 1024).toFixed(1);

async function report(label, program, pages) {
  const results = [];
  for (let i = 0; i < runs; ++i) {
    try {
      results.push(await measureOnce(program, pages));
    } catch (error) {
      console.log(`${label}: run ${i + 1} failed: ${error.message}`);
    }
  }
  if (!results.length) return;
  const last = results.at(-1);
  const byName = new Map();
  for (const p of last.processes) {
    const entry = byName.get(p.name) ?? { count: 0, kb: 0 };
    byName.set(p.name, { count: entry.count + 1, kb: entry.kb + p.pss });
  }
  console.log(`${label} (${path.basename(program)}), ${results.length} run(s)`);
  console.log(
    `  start-up to first page loaded: median ${median(results.map((r) => r.startupMs))} ms` +
      ` (runs: ${results.map((r) => r.startupMs).join(", ")})`,
  );
  const figure = (key) =>
    `median ${mib(median(results.map((r) => r[key])))} MiB (runs: ${results.map((r) => mib(r[key])).join(", ")})`;
  console.log(`  with ${last.loaded.length ? last.loaded.join(" ") : "its page"} loaded:`);
  console.log(`    PSS ${figure("pssKb")}`);
  console.log(`    private pages ${figure("privateKb")}`);
  console.log(
    "  PSS of the last run by process: " +
      [...byName].map(([name, e]) => `${name}${e.count > 1 ? ` x${e.count}` : ""} ${mib(e.kb)} MiB`).join(", "),
  );
}

await report("program", pindle, { first: (p) => p === "index.html", all: pindlePages });
// Its built-in page has a button; the check keeps the empty document before it from counting.
await report("minimal WebKitGTK program", mini, { first: () => true, ready: "!!document.getElementById('hit')", all: [] });
