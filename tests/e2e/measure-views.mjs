// The view rows of the benchmark (measure.mjs runs them): the panel's tabs shown, the ideas search,
// keys in the Markdown editor, the split preview of a long idea, the calendar and the task list with
// their scrolling. All through real clicks and keys, timed inside the panel page from the event to the
// first frame painted after what it changed; each beside a baseline of the same page: the view's own
// markup, copied once it was shown, parsed and laid out again, or a bare input or text area.
import { execFile } from "node:child_process";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

import { launch, openPage, waitFor, x } from "./harness.mjs";
import { fileText, taskList } from "./task_data.mjs";

const run = promisify(execFile);
const PANEL = "岚札 - 任务管理";

// ---- data -------------------------------------------------------------------------------------------

const TAGS = ["工作", "生活", "读书", "旅行", "想法", "项目", "学习", "健康", "家庭", "财务"];

function ideaSection(i) {
  return (
    `## 想法 ${i}: 季度计划\n\n整理**本季度**各项目的进展, 列出 \`风险\` 和下季度的计划, 见 https://example.com/${i}\n\n` +
    `- [ ] 第一步\n- [x] 第二步\n- 第三步\n\n\`\`\`js\nconst plan = ${i};\nconsole.log(plan);\n\`\`\`\n\n` +
    `| 项目 | 状态 |\n|---|---|\n| A${i} | 进行中 |\n`
  );
}

// A text of at least `length` characters made of sections, beginning with a paragraph of its own.
function longContent(length) {
  const parts = ["开头的一段话。\n"];
  let size = parts[0].length;
  for (let i = 0; size < length; ++i) {
    const section = `\n${ideaSection(i)}`;
    parts.push(section);
    size += section.length;
  }
  return parts.join("");
}

export const EDITOR_CHARS = 121000;
export const SPLIT_CHARS = 1000000;

// `count` ideas, the two long ones newest, so that their cards come first.
function ideaList(count) {
  const stamp = (minutes) => new Date(Date.UTC(2026, 0, 1, 0, minutes)).toISOString();
  const idea = (i, content) => ({
    id: `idea-${i}`,
    title: `想法 ${i}`,
    content,
    status: ["Pending", "Implemented", "Archived"][i % 3],
    tags: [TAGS[i % TAGS.length], TAGS[(i * 7) % TAGS.length]],
    attachments: [],
    created_at: stamp(i),
    updated_at: stamp(count - i),
  });
  return [
    idea(0, longContent(EDITOR_CHARS)),
    idea(1, longContent(SPLIT_CHARS)),
    ...Array.from({ length: count - 2 }, (_, i) => idea(i + 2, ideaSection(i + 2))),
  ];
}

// `count` tasks spread over the three weeks the calendar shows, from the Monday of last week on.
function calendarTasks(count) {
  const two = (n) => String(n).padStart(2, "0");
  const now = new Date();
  const first = new Date(now.getFullYear(), now.getMonth(), now.getDate() - ((now.getDay() + 6) % 7) - 7);
  return taskList(count, {
    startOf: (i) => {
      const day = new Date(first.getFullYear(), first.getMonth(), first.getDate() + (i % 21));
      return `${day.getFullYear()}-${two(day.getMonth() + 1)}-${two(day.getDate())}T${two(8 + (i % 10))}:${two((i * 7) % 60)}`;
    },
  });
}

// ---- in the page ------------------------------------------------------------------------------------

// Installed once in the panel page: timers that start at a real event and end at the frame painted
// after what it changed. A state seen at one animation frame is painted before the next one.
function install() {
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
  const count = (selector) => document.querySelectorAll(selector).length;
  // From the event to the frames that painted the first `minimum` elements of `selector` and the
  // last of them put in (the count then stays for five frames).
  async function shown(start, selector, minimum) {
    let first;
    let last = -1;
    let lastPainted;
    let stable = 0;
    let seen = await frame();
    for (const deadline = start + 300000; seen < deadline; ) {
      const c = count(selector);
      const painted = await frame();
      if (first === undefined && c >= minimum) first = painted - start;
      if (first !== undefined) {
        if (c !== last) {
          last = c;
          lastPainted = painted - start;
          stable = 0;
        } else if (++stable === 5) {
          return { first, all: lastPainted, count: c };
        }
      }
      seen = painted;
    }
    return { first, all: lastPainted, count: last };
  }
  window.__m = {
    frame,
    // The next event of `type` (a click, a key) starts a wait for `selector` as in shown().
    armShown(type, selector, minimum) {
      window.__m.result = new Promise((done) => {
        document.addEventListener(type, () => shown(performance.now(), selector, minimum).then(done), {
          capture: true,
          once: true,
        });
      });
    },
    // Every key from now on: from its key-down to the frame painted after it.
    armKeys() {
      const keys = [];
      window.__m.keys = keys;
      window.__m.lastKey = 0;
      window.__m.onKey = () => {
        const start = performance.now();
        window.__m.lastKey = start;
        frame()
          .then(frame)
          .then((painted) => keys.push(painted - start));
      };
      document.addEventListener("keydown", window.__m.onKey, { capture: true });
    },
    disarmKeys() {
      document.removeEventListener("keydown", window.__m.onKey, { capture: true });
      return window.__m.keys;
    },
    // The view's markup as it is now, kept in the page (too long to travel through the inspector).
    copy() {
      window.__m.copied = document.querySelector(".panel-content").innerHTML;
      return true;
    },
    // The copied markup in place of the panel's view, parsed and laid out: to the frame that painted it.
    async markup(html = window.__m.copied) {
      const content = document.querySelector(".panel-content");
      const views = [...content.children];
      for (const view of views) view.style.display = "none";
      const start = performance.now();
      const holder = document.createElement("div");
      holder.style.display = "contents";
      holder.innerHTML = html;
      content.append(holder);
      void content.offsetHeight;
      await frame();
      const painted = await frame();
      holder.remove();
      for (const view of views) view.style.display = "";
      return painted - start;
    },
  };
  return true;
}

// ---- helpers ----------------------------------------------------------------------------------------

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => (value === undefined ? "-" : `${value < 10 ? value.toFixed(1) : Math.round(value)} ms`);
const ratio = (a, b) => (a !== undefined && b > 0 ? `${(a / b).toFixed(2)}x` : "-");

async function panelOf(app) {
  const panel = await openPage(app.port, (url) => url.split(/[?#]/)[0].endsWith("/panel.html"), { timeout: 60000 });
  const panelId = await waitFor(
    async () => {
      const ids = await x.windowsNamed(PANEL);
      return ids.length === 1 && ids[0];
    },
    { what: "the panel window", timeout: 60000 },
  );
  await panel.evaluate(`(${install})()`);
  return { panel, panelId };
}

// The middle of the first element of `selector` in the panel window, for a real click.
async function spotOf(panel, selector, index = 0) {
  return panel.evaluate(`(() => {
    const box = document.querySelectorAll(${JSON.stringify(selector)})[${index}].getBoundingClientRect();
    return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
  })()`);
}

const TAB = { tasks: 0, calendar: 1, ideas: 2 };

async function clickTab(panel, panelId, tab) {
  // The panel takes its size for the tab once the page has asked for it; the tabs move with it.
  await sleep(300);
  const [cx, cy] = await spotOf(panel, ".tab-btn", TAB[tab]);
  await x.click(panelId, cx, cy);
  await waitFor(() => panel.evaluate(`document.querySelectorAll('.tab-btn')[${TAB[tab]}].classList.contains('active')`), {
    what: `the ${tab} tab`,
  });
}

// The tab shown `times` times from another one, then its markup parsed again as often.
async function tabShown({ panel, panelId, settle, pid }, tab, from, selector, minimum, times) {
  const views = [];
  for (let i = 0; i < times; ++i) {
    await clickTab(panel, panelId, from);
    await settle(pid);
    await panel.evaluate(`window.__m.armShown('click', ${JSON.stringify(selector)}, ${minimum}), true`);
    const [cx, cy] = await spotOf(panel, ".tab-btn", TAB[tab]);
    await x.click(panelId, cx, cy);
    views.push(await panel.evaluate("window.__m.result"));
    await settle(pid);
    await panel.evaluate("window.__m.copy()");
  }
  await clickTab(panel, panelId, from);
  await settle(pid);
  const copies = [];
  for (let i = 0; i < times; ++i) copies.push(await panel.evaluate("window.__m.markup()"));
  await clickTab(panel, panelId, tab);
  await settle(pid);
  return {
    first: median(views.map((v) => v.first)),
    all: median(views.map((v) => v.all)),
    count: views.at(-1).count,
    markup: median(copies),
  };
}

async function xdotoolType(text, delay) {
  await run("xdotool", ["type", "--delay", String(delay), "--", text], { env: process.env });
}

// Keys typed into the focused element one at a time, each once the last has settled: their times.
async function keyTimes(panel, keys, settle, pid) {
  await panel.evaluate("window.__m.armKeys(), true");
  for (const key of keys) {
    const before = await panel.evaluate("window.__m.keys.length");
    await x.key(key);
    await waitFor(() => panel.evaluate(`window.__m.keys.length > ${before}`), { what: `the key ${key} painted` });
    await settle(pid);
  }
  return panel.evaluate("window.__m.disarmKeys()");
}

// A bare element of `tag` with the class, size and value of `like`, laid over it and focused.
const bareLike = (tag, like) => `(() => {
  const like = document.querySelector(${JSON.stringify(like)});
  const bare = document.createElement(${JSON.stringify(tag)});
  bare.className = like.className;
  bare.id = 'bare';
  const box = like.getBoundingClientRect();
  Object.assign(bare.style, { position: 'fixed', left: box.x + 'px', top: box.y + 'px', width: box.width + 'px',
    height: box.height + 'px', zIndex: 5000, background: 'white' });
  bare.value = like.value;
  document.body.append(bare);
  bare.focus();
  bare.setSelectionRange && bare.setSelectionRange(0, 0);
  return true;
})()`;

// ---- the rows ---------------------------------------------------------------------------------------

async function ideasRows(context) {
  const { pindle, options, row, settle } = context;
  const ideas = ideaList(1000);
  const app = await launch(pindle, { files: { "data/pindle/ideas.json": JSON.stringify(ideas, null, 2) } });
  try {
    const { panel, panelId } = await panelOf(app);
    const shared = { panel, panelId, settle, pid: app.pid };
    await settle(app.pid);
    await x.activate(panelId);

    const tab = await tabShown(shared, "ideas", "tasks", ".idea-card", 1, options.repeat);
    row(
      "the ideas tab shown: first cards painted; all cards put in painted",
      1000,
      `${ms(tab.first)}; ${ms(tab.all)} (${tab.count} cards put in)`,
      `the view's own markup, copied once shown, parsed and laid out: ${ms(tab.markup)}`,
      ratio(tab.all, tab.markup),
      "<= 1.5x; first cards <= 300 ms",
    );

    // The search: a letter no idea holds, then the key that empties the box again.
    await panel.evaluate("document.querySelector('.search-input').focus(), true");
    const emptying = [];
    const narrowing = [];
    for (let i = 0; i < options.repeat; ++i) {
      narrowing.push(...(await keyTimes(panel, ["q"], settle, app.pid)));
      emptying.push(...(await keyTimes(panel, ["BackSpace"], settle, app.pid)));
    }
    await panel.evaluate(`${bareLike("input", ".search-input")}`);
    const bare = [];
    for (let i = 0; i < options.repeat; ++i) bare.push(...(await keyTimes(panel, ["q", "BackSpace"], settle, app.pid)));
    await panel.evaluate("document.getElementById('bare').remove(), true");
    row(
      "ideas search, the key that empties the box (a key that narrows it)",
      1000,
      `${ms(median(emptying))} (${ms(median(narrowing))})`,
      `a bare input: ${ms(median(bare))}`,
      ratio(median(emptying), median(bare)),
      "every key <= 2x a bare input",
    );

    // A key in the editor of the 121,000-character idea, then in a bare text area of the same text.
    await panel.evaluate("document.querySelectorAll('.idea-card-body')[0].click(), true");
    await waitFor(() => panel.evaluate("!!document.querySelector('.md-editor-textarea')"), { what: "the edit dialog" });
    await settle(app.pid);
    await panel.evaluate("(() => { const a = document.querySelector('.md-editor-textarea'); a.focus(); a.setSelectionRange(0, 0); return true; })()");
    const letters = Array.from({ length: options.repeat * 2 }, (_, i) => "asdfghjkl"[i % 9]);
    const editor = await keyTimes(panel, letters, settle, app.pid);
    await panel.evaluate(bareLike("textarea", ".md-editor-textarea"));
    const bareArea = await keyTimes(panel, letters, settle, app.pid);
    await panel.evaluate("document.getElementById('bare').remove(), true");
    row(
      `a key in the Markdown editor, ${EDITOR_CHARS.toLocaleString("en-US")} characters`,
      "-",
      `median ${ms(median(editor))}`,
      `a bare text area of the same text: ${ms(median(bareArea))}`,
      ratio(median(editor), median(bareArea)),
      "<= 1.2x",
    );
    await panel.evaluate("document.querySelector('.modal-cancel').click(), true");
    await settle(app.pid);

    // The 1 MB idea in the split mode: the switch, keys typed in a row, the preview following them.
    await panel.evaluate("document.querySelectorAll('.idea-card-body')[1].click(), true");
    await waitFor(() => panel.evaluate("!!document.querySelector('.md-editor-textarea')"), { what: "the edit dialog" });
    await settle(app.pid);
    await panel.evaluate("window.__m.armShown('click', '.md-editor-split-preview .md-renderer > *', 1), true");
    const [sx, sy] = await spotOf(panel, ".md-mode-btn", 1);
    await x.click(panelId, sx, sy);
    const switched = await panel.evaluate("window.__m.result", { timeout: 600000 });
    await settle(app.pid);
    const typed = "asdfjkl";
    const burst = async () => {
      await panel.evaluate("window.__m.armKeys(), true");
      await xdotoolType(typed, 100);
      // A page that redraws its preview at every key may take seconds a key.
      await waitFor(() => panel.evaluate(`window.__m.keys.length >= ${typed.length}`), {
        what: "the typed keys painted",
        timeout: 600000,
      });
    };
    // The bare text area first: a page that draws its preview at every key is busy long after them.
    await panel.evaluate(bareLike("textarea", ".md-editor-textarea"));
    await burst();
    const bareSplit = await panel.evaluate("window.__m.disarmKeys()");
    await panel.evaluate("document.getElementById('bare').remove(), true");
    await settle(app.pid);
    await panel.evaluate("(() => { const a = document.querySelector('.md-editor-textarea'); a.focus(); a.setSelectionRange(0, 0); return true; })()");
    await burst();
    // The preview shows what was typed: from the last key, and from the frame that painted it in the
    // text area (a long text keeps even a bare text area busy for a while after each key).
    const follow = await panel.evaluate(`(async () => {
      const want = ${JSON.stringify(typed)};
      for (;;) {
        const painted = await window.__m.frame();
        const text = document.querySelector('.md-editor-split-preview')?.textContent ?? '';
        if (text.startsWith(want)) {
          const shown = await window.__m.frame();
          return { key: shown - window.__m.lastKey, painted: shown - window.__m.lastKey - window.__m.keys.at(-1) };
        }
        if (painted - window.__m.lastKey > 300000) return {};
      }
    })()`, { timeout: 600000 });
    const splitKeys = await panel.evaluate("window.__m.disarmKeys()");
    row(
      `split mode with a ${(SPLIT_CHARS / 1e6).toFixed(0)} MB idea: ${typed.length} keys 100 ms apart (the first switch; the preview after the last key)`,
      "-",
      `median ${ms(median(splitKeys))}, max ${ms(Math.max(...splitKeys))} (switch ${ms(switched.first)}; preview ${ms(follow.key)} after the last key, ${ms(follow.painted)} after it was painted)`,
      `a bare text area of the same text: median ${ms(median(bareSplit))}, max ${ms(Math.max(...bareSplit))}`,
      ratio(median(splitKeys), median(bareSplit)),
      "keys <= 1.2x; preview <= 300 ms after the last key",
    );
    panel.close();
  } finally {
    await app.stop();
  }
}

async function calendarRow(context) {
  const { pindle, options, row, settle } = context;
  const tasks = calendarTasks(1000);
  const app = await launch(pindle, {
    files: {
      "data/pindle/tasks.json": fileText(tasks),
      "data/pindle/settings.json": JSON.stringify({ active_tab: "tasks", calendar_weeks: 3 }),
    },
  });
  try {
    const { panel, panelId } = await panelOf(app);
    await settle(app.pid);
    const shown = await tabShown({ panel, panelId, settle, pid: app.pid }, "calendar", "tasks", ".cal-task-item", 1000, options.repeat);
    row(
      "the calendar tab shown, 1,000 tasks in the three weeks: all painted",
      1000,
      `${ms(shown.all)} (${shown.count} task items)`,
      `the view's own markup, copied once shown, parsed and laid out: ${ms(shown.markup)}`,
      ratio(shown.all, shown.markup),
      "-",
    );
    panel.close();
  } finally {
    await app.stop();
  }
}

async function tasksRows(context) {
  const { pindle, options, row, settle } = context;
  const count = 10000;
  const app = await launch(pindle, { files: { "data/pindle/tasks.json": fileText(taskList(count)) } });
  try {
    const { panel, panelId } = await panelOf(app);
    await settle(app.pid);
    await x.activate(panelId);
    const shared = { panel, panelId, settle, pid: app.pid };
    const tab = await tabShown(shared, "tasks", "ideas", ".task-card", 1, options.repeat);
    row(
      "the tasks tab shown: first cards painted; all cards put in painted",
      count,
      `${ms(tab.first)}; ${ms(tab.all)} (${tab.count} cards put in)`,
      `the view's own markup, copied once shown, parsed and laid out: ${ms(tab.markup)}`,
      ratio(tab.all, tab.markup),
      "-",
    );

    // Wheel steps down the list, each timed from its wheel event to the frame painted after it; then
    // the same steps over the markup of the list as far as it was put in.
    const wheel = async () => {
      await panel.evaluate(`(() => {
        const times = [];
        window.__m.wheels = times;
        window.__m.onWheel = () => { const start = performance.now(); window.__m.frame().then(window.__m.frame).then((t) => times.push(t - start)); };
        document.addEventListener('wheel', window.__m.onWheel, { capture: true, passive: true });
        return true;
      })()`);
      const [cx, cy] = await spotOf(panel, ".panel-content");
      const steps = 60;
      for (let i = 0; i < steps; ++i) {
        await x.click(panelId, cx, cy, 5);
        await waitFor(() => panel.evaluate(`window.__m.wheels.length > ${i}`), { what: "the wheel step painted" });
        await sleep(50);
      }
      await settle(app.pid);
      return panel.evaluate("document.removeEventListener('wheel', window.__m.onWheel, { capture: true }), window.__m.wheels");
    };
    const steps = await wheel();
    const cardsIn = await panel.evaluate("document.querySelectorAll('.task-card').length");
    await panel.evaluate(`(() => {
      window.__m.copy();
      const content = document.querySelector('.panel-content');
      for (const view of content.children) view.style.display = 'none';
      const holder = document.createElement('div');
      holder.id = 'bare';
      holder.style.display = 'contents';
      holder.innerHTML = window.__m.copied;
      content.append(holder);
      content.scrollTop = 0;
      return true;
    })()`);
    await settle(app.pid);
    const bareSteps = await wheel();
    row(
      `scrolling the task list: a wheel step, ${steps.length} steps (${cardsIn} cards put in by the end)`,
      count,
      `median ${ms(median(steps))}, max ${ms(Math.max(...steps))}`,
      `the same steps over the list's markup: median ${ms(median(bareSteps))}, max ${ms(Math.max(...bareSteps))}`,
      ratio(median(steps), median(bareSteps)),
      "-",
    );
    panel.close();
  } finally {
    await app.stop();
  }
}

const VIEWS = { ideas: ideasRows, calendar: calendarRow, tasks: tasksRows };
export const VIEW_NAMES = Object.keys(VIEWS);

// A view whose rows fail leaves the others' rows; the first failure is thrown at the end.
export async function viewRows(context) {
  let failure;
  for (const name of context.options.views) {
    try {
      await VIEWS[name](context);
    } catch (error) {
      console.error(`measure: the ${name} view's rows failed: ${error.stack}`);
      failure ??= error;
    }
  }
  if (failure) throw failure;
}
