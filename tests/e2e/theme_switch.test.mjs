// Changing the colour scheme while the program runs: a choice in the panel's settings dialog shows at once
// in the context menu's and the notification card's windows, and with 跟随系统 every window follows the
// desktop when its preference changes, whether a settings daemon switches GTK's theme through XSETTINGS
// (xsettingsd, as on most X11 desktops) or the settings portal's color-scheme changes (fake_portal).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { launch, onlyWindowNamed, openPage, waitFor, x } from "./harness.mjs";

const program = process.env.E2E_PINDLE;
const starting = { timeout: 30000 };

// A helper process of the test's, with its output kept; `until(text)` waits for its n-th showing.
function helper(command, args) {
  const child = spawn(command, args, { env: process.env, stdio: ["pipe", "pipe", "pipe"] });
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  child.stderr.on("data", (chunk) => (output += chunk));
  return {
    child,
    output: () => output,
    until: (text, times = 1) =>
      waitFor(() => output.split(text).length > times, { what: `${command} printing "${text}" ${times} times: ${output}` }),
  };
}

describe("the colour scheme changing while the program runs", () => {
  const xsettingsConfig = path.join(process.env.E2E_TMP, "xsettingsd.conf");
  let xsettings;
  let loads = 0;
  let portal;
  let portalChanges = 0;
  let app;
  let pages;
  let panelId;
  let cardSpot;
  let lightCard;
  let menuAt;

  // The desktop's GTK theme as the settings daemon hands it out, changed live.
  async function desktopTheme(name) {
    writeFileSync(xsettingsConfig, `Net/ThemeName "${name}"\n`);
    if (!xsettings) {
      xsettings = helper("xsettingsd", ["-c", xsettingsConfig]);
      await xsettings.until("Took ownership");
      loads = xsettings.output().split("Loaded").length - 1;
      return;
    }
    xsettings.child.kill("SIGHUP");
    await xsettings.until("Loaded", ++loads);
  }
  async function portalScheme(value) {
    portal.child.stdin.write(`${value}\n`);
    await portal.until("changed ", ++portalChanges);
  }

  // Every themed page in `scheme`, and the card's window drawn in it. The card is dark in both schemes, darker
  // in the dark one: its background as drawn at start in the light scheme is the mark.
  async function everyWindowIn(scheme, why) {
    // A hidden page hears of the desktop's change once it draws again: the menu is looked at shown.
    await pages.contextmenu.evaluate(`hostBridge.invoke('show_contextmenu', { x: ${menuAt.x}, y: ${menuAt.y} })`);
    await onlyWindowNamed("岚札 - 菜单", starting);
    for (const [name, page] of Object.entries(pages)) {
      await waitFor(() => page.evaluate(`document.documentElement.dataset.theme === ${JSON.stringify(scheme)}`), {
        what: `the ${name} page in the ${scheme} scheme ${why}`,
      }).catch(async (error) => {
        const shown = await page.evaluate(
          "`${document.documentElement.dataset.theme}, the desktop ${matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light'}`",
        );
        throw new Error(`${error.message}; it shows ${shown}`);
      });
    }
    await pages.contextmenu.evaluate("hostBridge.invoke('hide_contextmenu')");
    let seen;
    await waitFor(async () => {
      seen = await x.pixel(cardSpot.x, cardSpot.y);
      const off = seen.map((channel, i) => channel - lightCard[i]);
      return scheme === "dark" ? off.reduce((sum, d) => sum + d) < -30 : off.every((d) => Math.abs(d) <= 4);
    }, { what: `the notification card's window drawn ${scheme} ${why}` }).catch(async (error) => {
      if (process.env.E2E_SHOTS) await x.screenshot(path.join(process.env.E2E_SHOTS, "theme_switch-failed.png"));
      throw new Error(`${error.message}: (${seen}) at (${cardSpot.x}, ${cardSpot.y})`);
    });
  }

  // A real click on the settings dialog's theme choice, and the choice saved.
  async function choose(text, mode) {
    const at = await waitFor(() => pages.panel.evaluate(`(() => {
      const label = [...document.querySelectorAll(".settings-radio-label")].find((e) => e.textContent.trim() === ${JSON.stringify(text)});
      const r = label?.getBoundingClientRect();
      return r && r.width > 0 ? [Math.round(r.x + 10), Math.round(r.y + r.height / 2)] : null;
    })()`), { what: `the choice ${text}` });
    await x.click(panelId, ...at);
    const settingsFile = path.join(app.dirs.root, "data/pindle/settings.json");
    await waitFor(() => JSON.parse(readFileSync(settingsFile, "utf8")).theme_mode === mode, {
      what: `theme_mode ${mode} saved`,
    });
  }

  before(async () => {
    await desktopTheme("Adwaita");
    portal = helper(process.env.E2E_FAKE_PORTAL, ["0"]);
    await portal.until("ready");
    app = await launch(program, {
      files: {
        "data/pindle/settings.json": JSON.stringify({ theme_mode: "system", notification_duration: 600 }),
      },
    });
    pages = {};
    for (const name of ["panel", "contextmenu", "notification"]) {
      pages[name] = await openPage(app.port, (url) => url === `pindle://localhost/${name}.html`, starting);
    }
    panelId = await onlyWindowNamed("岚札 - 任务管理", starting);
    const panel = await x.geometry(panelId);
    // The card away from the panel, so that nothing covers the spot looked at.
    const cardAt = panel.x > 400 ? { x: 40, y: 400 } : { x: 900, y: 500 };
    menuAt = { x: cardAt.x + 40, y: 60 };
    await pages.panel.evaluate(
      `hostBridge.invoke('show_notification', { x: ${cardAt.x}, y: ${cardAt.y}, title: '周会准备', body: '10:00 开始' })`,
    );
    await waitFor(() => pages.notification.evaluate("document.getElementById('notif-body').textContent !== ''"), {
      what: "the card's text",
    });
    const cardId = await onlyWindowNamed("通知", starting);
    const card = await x.geometry(cardId);
    // Between the card's text and its buttons, where only the card's background shows.
    const inside = await pages.notification.evaluate(`(() => {
      const content = document.querySelector(".notification-content").getBoundingClientRect();
      const footer = document.querySelector(".notification-footer").getBoundingClientRect();
      return [Math.round(content.x + content.width / 2), Math.round((content.bottom + footer.top) / 2)];
    })()`);
    cardSpot = { x: card.x + inside[0], y: card.y + inside[1] };
    await x.pointerTo(0, 0);
    await pages.notification.evaluate(`new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))`);
    await waitFor(() => pages.notification.evaluate("document.getAnimations().length === 0"), { what: "the card settled" });
    lightCard = await x.pixel(cardSpot.x, cardSpot.y);
    await everyWindowIn("light", "at start on a light desktop");
    await pages.panel.evaluate(`document.querySelector(".settings-btn").click()`);
    await waitFor(() => pages.panel.evaluate(`!!document.querySelector(".settings-radio-group")`), {
      what: "the settings dialog",
    });
  });
  after(async () => {
    await app?.stop();
    xsettings?.child.kill();
    portal?.child.stdin.end();
  });

  test("a choice in the settings dialog repaints every window at once", async () => {
    await choose("深色", "dark");
    await everyWindowIn("dark", "after 深色");
    await choose("浅色", "light");
    await everyWindowIn("light", "after 浅色");
  });

  test("with 跟随系统 every window follows GTK's theme as the settings daemon switches it", async () => {
    await choose("跟随系统", "system");
    await desktopTheme("Adwaita-dark");
    await everyWindowIn("dark", "once the desktop's theme is Adwaita-dark");
    await desktopTheme("Adwaita");
    await everyWindowIn("light", "once the desktop's theme is Adwaita again");
  });

  test("with 跟随系统 every window follows the settings portal's color-scheme", async () => {
    await portalScheme(1);
    await everyWindowIn("dark", "once the portal prefers dark");
    await portalScheme(0);
    await everyWindowIn("light", "once the portal has no preference");
  });

  test("a fixed choice holds against the desktop's, 跟随系统 takes it up again", async () => {
    await portalScheme(1);
    await everyWindowIn("dark", "once the portal prefers dark");
    await choose("浅色", "light");
    await everyWindowIn("light", "after 浅色 on a dark desktop");
    await choose("跟随系统", "system");
    await everyWindowIn("dark", "after 跟随系统 on a dark desktop");
    await portalScheme(0);
    await everyWindowIn("light", "once the portal has no preference");
  });
});
