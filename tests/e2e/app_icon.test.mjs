// The application icon: every size of it on the panel window; on the tray, the icon theme's icon by
// its name where the theme has it, else a file in the user's runtime folder that lives as long as the
// program does, however it ends, and that a later start removes when a killed program left it behind.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, test } from "node:test";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { launch, openPage, sessionBusName, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const run = promisify(execFile);
const ICON = "com.vexa9.pindle";
const picture = readFileSync(fileURLToPath(new URL("../../config/icons/32x32.png", import.meta.url)));
const starting = { timeout: 30000 };

const runtimeDirs = [];
after(() => runtimeDirs.forEach((dir) => rmSync(dir, { recursive: true, force: true })));
function runtimeDir() {
  const dir = mkdtempSync(path.join(process.env.E2E_TMP ?? os.tmpdir(), "runtime-"));
  runtimeDirs.push(dir);
  return dir;
}
const trayFiles = (runtime) => {
  const folder = path.join(runtime, "pindle");
  return existsSync(folder)
    ? readdirSync(folder)
        .filter((name) => name.startsWith("tray-icon-"))
        .sort()
    : [];
};

// The icon the indicator hands a tray host, read as a host reads it.
async function trayIconName(app) {
  const owner = await waitFor(() => sessionBusName(app.pid), { what: "the program on the session bus", ...starting });
  const { stdout } = await run("gdbus", [
    "call",
    "--session",
    "--dest",
    owner,
    "--object-path",
    "/org/ayatana/NotificationItem/pindle",
    "--method",
    "org.freedesktop.DBus.Properties.Get",
    "org.kde.StatusNotifierItem",
    "IconName",
  ]);
  return /^\(<'(.*)'>,\)$/.exec(stdout.trim())?.[1];
}

// Whether the hicolor theme of the data folders this machine's programs read holds the icon already.
function installedHere() {
  const dirs = (process.env.XDG_DATA_DIRS || "/usr/local/share:/usr/share").split(":");
  return dirs.some((dir) => {
    const theme = path.join(dir, "icons/hicolor");
    return (
      existsSync(theme) && readdirSync(theme).some((size) => existsSync(path.join(theme, size, "apps", `${ICON}.png`)))
    );
  });
}

// `files` as launch() takes them; `runtimeFiles` by path below the runtime folder.
async function started({ files = {}, runtimeFiles = {} } = {}) {
  const runtime = runtimeDir();
  for (const [name, content] of Object.entries(runtimeFiles)) {
    mkdirSync(path.dirname(path.join(runtime, name)), { recursive: true });
    writeFileSync(path.join(runtime, name), content);
  }
  const app = await launch(program, { env: { XDG_RUNTIME_DIR: runtime }, files });
  const ball = await openPage(app.port, (url) => url === "pindle://localhost/index.html", starting);
  return { app, ball, runtime };
}

test("the panel has every size of the icon; with it in the theme the tray names it and writes no file", async () => {
  const { app, ball, runtime } = await started({ files: { [`data/icons/hicolor/32x32/apps/${ICON}.png`]: picture } });
  try {
    const [panel] = await waitFor(() => x.windowsNamed("岚札 - 任务管理").then((ids) => ids.length && ids), {
      what: "the panel",
      ...starting,
    });
    // The whole property: xprop cuts it short by default, before the 256 px image.
    const { stdout: icons } = await run("xprop", ["-len", "1000000", "-id", String(panel), "_NET_WM_ICON"]);
    const sizes = [...icons.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => `${m[1]}x${m[2]}`);
    assert.deepEqual(sizes, ["16x16", "24x24", "32x32", "48x48", "64x64", "256x256"]);
    assert.equal(await trayIconName(app), ICON);
    assert.deepEqual(trayFiles(runtime), []);
  } finally {
    ball.close();
    await app.stop();
  }
});

const unlessInstalled = installedHere() ? `the icon theme of this machine has ${ICON} installed` : false;

test("without it the tray shows a file of its own, which quit removes", { skip: unlessInstalled }, async () => {
  const { app, ball, runtime } = await started();
  try {
    const file = `tray-icon-${app.pid}.png`;
    assert.equal(await trayIconName(app), path.join(runtime, "pindle", file));
    assert.deepEqual(trayFiles(runtime), [file]);
    assert.deepEqual(
      readFileSync(path.join(runtime, "pindle", file))
        .subarray(1, 4)
        .toString(),
      "PNG",
    );
    await ball.evaluate("hostBridge.invoke('exit_app')").catch(() => {}); // the page may go before it answers
    assert.deepEqual(await app.exited, { code: 0, signal: null });
    assert.deepEqual(trayFiles(runtime), []);
  } finally {
    ball.close();
    await app.stop();
  }
});

for (const signal of ["SIGTERM", "SIGINT"]) {
  test(`${signal} ends the program as before and removes its file`, { skip: unlessInstalled }, async () => {
    const { app, ball, runtime } = await started();
    try {
      assert.deepEqual(trayFiles(runtime), [`tray-icon-${app.pid}.png`]);
      process.kill(app.pid, signal);
      assert.deepEqual(await app.exited, { code: null, signal });
      assert.deepEqual(trayFiles(runtime), []);
    } finally {
      ball.close();
      await app.stop();
    }
  });
}

test(
  "a start removes the files of programs that no longer run, and only those",
  { skip: unlessInstalled },
  async () => {
    const ended = spawn("true");
    await new Promise((resolve) => ended.once("exit", resolve));
    const left = {
      [`pindle/tray-icon-${ended.pid}.png`]: picture, // killed outright, say
      [`pindle/tray-icon-${process.pid}.png`]: picture, // a process that runs
      "pindle/tray-icon-notes.png": picture, // not one of the program's names
    };
    const { app, ball, runtime } = await started({ runtimeFiles: left });
    try {
      assert.deepEqual(
        trayFiles(runtime),
        [`tray-icon-${app.pid}.png`, `tray-icon-${process.pid}.png`, "tray-icon-notes.png"].sort(),
      );
    } finally {
      ball.close();
      await app.stop();
    }
  },
);
