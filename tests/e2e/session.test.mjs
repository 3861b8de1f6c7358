// run-session.sh itself: a program that a test launched and never stopped dies with the session, and
// the session's scratch folder goes too. Runs outside any session; it starts its own.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { isAlive } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const run = promisify(execFile);

test("the session ends the programs a test left running and removes its scratch folder", async () => {
  const abandon = `
    import { launch, openPage, descendants, startTime } from ${JSON.stringify(path.join(here, "harness.mjs"))};
    const app = await launch(process.env.E2E_MINI_WEBVIEW);
    (await openPage(app.port, () => true)).close();
    // A program without a display connection does not die with Xvfb: only the session's mark ends it.
    const sleeper = await launch("sleep", { args: ["300"] });
    const family = [app.pid, ...descendants(app.pid), sleeper.pid].map((pid) => [pid, startTime(pid)]);
    console.log(JSON.stringify({ family, tmp: process.env.E2E_TMP, display: process.env.DISPLAY }));
    process.exit(3);  // without app.stop()
  `;
  // Ended short of the suite's limit, so that a hang still shows what the session printed.
  const result = await run(path.join(here, "run-session.sh"), ["--", process.execPath, "--input-type=module", "-e", abandon], {
    timeout: 100000,
  })
    .then(() => assert.fail("the command's exit code was lost"))
    .catch((error) => error);
  assert.equal(result.code, 3, `${result.killed ? "the session did not end within 100 s\n" : ""}${result.stdout}${result.stderr}`);
  const { family, tmp, display } = JSON.parse(result.stdout.trim().split("\n").at(-1));
  assert.ok(family.length >= 3 && display.startsWith(":"));
  const survivors = family.filter(([pid, started]) => isAlive(pid, started));
  const describe = ([pid]) => `${pid} ${readFileSync(`/proc/${pid}/stat`, "utf8").split(" ").slice(0, 4).join(" ")}`;
  assert.deepEqual(survivors.map(describe), [], "processes outlived the session");
  assert.equal(existsSync(tmp), false);
});
