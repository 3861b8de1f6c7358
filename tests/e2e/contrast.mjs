// Contrast of what a page shows, measured in the page from computed styles: every visible text (text
// nodes, input values and placeholders) against the background painted beneath it, and the marks whose
// colour carries meaning (status rings and dots, radio rings, switches) against theirs.
//
// The background is the stack of the element's own and its ancestors' background colours and gradient
// colours, composited over the window's backdrop; an ancestor's opacity fades what lies inside it over what
// lies beneath it. A gradient counts with the colours it paints under the element's corners and centre, a
// translucent window with a white and a black desktop behind it, and the lowest of these ratios is the
// element's. Elements that another one covers (a dialog's backdrop) are left out.

// WCAG 2 thresholds: text 4.5, large text (24 px, or 18.66 px bold) and meaningful marks 3.
export const AA_TEXT = 4.5;
export const AA_LARGE = 3;

// The thresholds each scheme is held to: dark to WCAG AA; light to 3 for every text (its marks, and its
// texts below 4.5, are reported, not failed).
export function shortfalls(findings, scheme) {
  const threshold = (f) => (scheme === "dark" ? (f.large || f.kind === "mark" ? AA_LARGE : AA_TEXT) : AA_LARGE);
  return findings.filter((f) => (scheme === "dark" || f.kind !== "mark") && f.ratio < threshold(f) - 0.005);
}

export function describeFinding(f) {
  return `${f.ratio.toFixed(2)} ${f.kind} ${JSON.stringify(f.text)} at ${f.path} (${f.fg} on ${f.bg}${f.large ? ", large" : ""})`;
}

// Runs in the page: answers { checked, findings } with one finding per element measured.
function measurePage({ translucentWindow, markSelectors }) {
  const parse = (text) => {
    if (!text || text === "transparent") return [0, 0, 0, 0];
    let m = /^rgba?\(([^)]*)\)$/.exec(text.trim());
    if (m) {
      const parts = m[1].split(/[\s,/]+/).filter(Boolean).map(Number);
      return [parts[0], parts[1], parts[2], parts[3] ?? 1];
    }
    m = /^color\(srgb ([^)]*)\)$/.exec(text.trim());
    if (m) {
      const parts = m[1].split(/[\s/]+/).filter(Boolean).map(Number);
      return [parts[0] * 255, parts[1] * 255, parts[2] * 255, parts[3] ?? 1];
    }
    throw new Error(`colour not understood: ${text}`);
  };
  const colourPattern = /rgba?\([^)]*\)|color\([^)]*\)/g;
  // The colours a linear gradient paints at the given points of the page, the gradient filling `box`.
  const gradientColours = (image, box, points) => {
    if (!image || image === "none") return [];
    const inner = /linear-gradient\((.*)\)$/.exec(image.trim());
    if (!inner) return [...image.matchAll(colourPattern)].map((m) => parse(m[0]));
    const angleMatch = /^\s*(-?[\d.]+)deg\s*,/.exec(inner[1]);
    const angle = ((angleMatch ? Number(angleMatch[1]) : 180) * Math.PI) / 180;
    const stops = [...inner[1].matchAll(colourPattern)].map((m) => parse(m[0]));
    const [dx, dy] = [Math.sin(angle), -Math.cos(angle)];
    const length = Math.abs(box.width * dx) + Math.abs(box.height * dy);
    return points.map(([px, py]) => {
      const t = Math.min(1, Math.max(0, ((px - box.x - box.width / 2) * dx + (py - box.y - box.height / 2) * dy) / length + 0.5));
      const at = t * (stops.length - 1);
      const i = Math.min(stops.length - 2, Math.floor(at));
      const f = at - i;
      return [0, 1, 2, 3].map((k) => stops[i][k] * (1 - f) + stops[i + 1][k] * f);
    });
  };
  const over = (top, under) => {
    const a = top[3];
    return [0, 1, 2].map((i) => top[i] * a + under[i] * (1 - a)).concat(1);
  };
  const mix = (under, top, amount) => over([top[0], top[1], top[2], amount], under);
  const luminance = (c) => {
    const [r, g, b] = c.slice(0, 3).map((v) => {
      const s = v / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const ratio = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  const hex = (c) => "#" + c.slice(0, 3).map((v) => Math.round(v).toString(16).padStart(2, "0")).join("");

  const backdrops = translucentWindow ? [[255, 255, 255, 1], [0, 0, 0, 1]] : [[255, 255, 255, 1]];

  // A gradient counts with the colours it paints at the element's corners and centre.
  const layersOf = (element) => {
    const r = element.getBoundingClientRect();
    const points = [[r.left + 1, r.top + 1], [r.right - 1, r.top + 1], [r.left + 1, r.bottom - 1], [r.right - 1, r.bottom - 1],
      [r.left + r.width / 2, r.top + r.height / 2]];
    const chain = [];
    for (let node = element; node instanceof Element; node = node.parentElement) chain.unshift(node);
    return chain.map((node) => {
      const style = getComputedStyle(node);
      const stops = gradientColours(style.backgroundImage, node.getBoundingClientRect(), points);
      return { bg: parse(style.backgroundColor), stops, opacity: Number(style.opacity) };
    });
  };

  // The lowest ratio of `colorOf(under)` over the stack, with the colours it was found with.
  const lowest = (layers, colorOf, ownLayer = true) => {
    const stack = ownLayer ? layers : layers.slice(0, -1);
    const choices = stack.map((layer) => (layer.stops.length ? layer.stops : [null]));
    let worst = null;
    const walk = (index, picked) => {
      if (index < choices.length) {
        for (const choice of choices[index]) walk(index + 1, [...picked, choice]);
        return;
      }
      for (const backdrop of backdrops) {
        let under = backdrop;
        const groups = [];
        layers.forEach((layer, i) => {
          if (layer.opacity < 1) groups.push({ under, amount: layer.opacity });
          if (i >= stack.length) return;
          under = over(layer.bg, under);
          if (picked[i]) under = over(picked[i], under);
        });
        let fg = over(colorOf(under), under);
        let bg = under;
        for (const group of groups.reverse()) {
          fg = mix(group.under, fg, group.amount);
          bg = mix(group.under, bg, group.amount);
        }
        const value = ratio(fg, bg);
        if (!worst || value < worst.ratio) worst = { ratio: value, fg: hex(fg), bg: hex(bg) };
      }
    };
    walk(0, []);
    return worst;
  };

  const shown = (element) => {
    if (!element.getClientRects().length) return false;
    const style = getComputedStyle(element);
    if (style.visibility !== "visible") return false;
    for (let node = element; node instanceof Element; node = node.parentElement) {
      if (Number(getComputedStyle(node).opacity) === 0) return false;
    }
    // Covered: what lies on top at the element's centre is neither the element nor inside it nor one of
    // its ancestors. A centre outside the window counts as not covered.
    const r = element.getBoundingClientRect();
    const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return !top || element.contains(top) || top.contains(element);
  };
  const pathOf = (element) => {
    const parts = [];
    for (let node = element; node instanceof Element && node !== document.body && parts.length < 4; node = node.parentElement) {
      const classes = [...node.classList].map((c) => `.${c}`).join("");
      parts.unshift(`${node.localName}${classes}`);
    }
    return parts.join(" > ");
  };
  const isLarge = (style) => {
    const size = parseFloat(style.fontSize);
    return size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
  };
  // Colour emoji draw in their own colours.
  const pictureOnly = /^[\p{Extended_Pictographic}\p{Emoji_Modifier}\uFE0F\u200D\s]+$/u;

  // The placeholder's colour from the sheets (WebKit computes no style for ::placeholder): the last of
  // the most specific rules that match, else the user agent's dark grey.
  const specificity = (selector) => {
    const ids = (selector.match(/#[\w-]+/g) ?? []).length;
    const classes = (selector.match(/\.[\w-]+|\[[^\]]*\]|:(?!:)[\w-]+/g) ?? []).length;
    const tags = (selector.replace(/::?[\w-]+|\[[^\]]*\]|[.#][\w-]+/g, " ").match(/[a-z][\w-]*/gi) ?? []).length;
    return ids * 10000 + classes * 100 + tags;
  };
  const placeholderRules = [];
  const collect = (rules) => {
    for (const rule of rules) {
      if (rule instanceof CSSImportRule) collect(rule.styleSheet?.cssRules ?? []);
      else if (rule instanceof CSSMediaRule) matchMedia(rule.conditionText).matches && collect(rule.cssRules);
      else if (rule instanceof CSSStyleRule && rule.selectorText.includes("::placeholder") && rule.style.color) {
        placeholderRules.push(rule);
      }
    }
  };
  for (const sheet of document.styleSheets) collect(sheet.cssRules);
  const placeholderColor = (field) => {
    let best = null;
    placeholderRules.forEach((rule, order) => {
      for (const part of rule.selectorText.split(",")) {
        if (!part.includes("::placeholder")) continue;
        const base = part.replace("::placeholder", "").trim() || "*";
        if (!field.matches(base)) continue;
        const rank = specificity(part);
        if (!best || rank > best.rank || (rank === best.rank && order >= best.order)) best = { rank, order, rule };
      }
    });
    if (!best) return "rgb(169, 169, 169)";
    const probe = document.createElement("span");
    probe.style.color = best.rule.style.color;
    field.parentElement.append(probe);
    const color = getComputedStyle(probe).color;
    probe.remove();
    return color;
  };

  // Hit tests find every element, also those the pointer passes through.
  const hits = document.createElement("style");
  hits.textContent = "* { pointer-events: auto !important; }";
  document.head.append(hits);

  const findings = [];
  const measured = new Set();
  const addText = (element, text, color, kind) => {
    const style = getComputedStyle(element);
    const fg = parse(color);
    if (fg[3] === 0) return;
    const found = lowest(layersOf(element), () => fg);
    findings.push({ kind, text: text.slice(0, 40), path: pathOf(element), large: isLarge(style), ...found });
  };

  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent.trim();
    const element = node.parentElement;
    if (!text || !element || measured.has(element) || pictureOnly.test(text)) continue;
    if (["SCRIPT", "STYLE", "TEXTAREA", "OPTION"].includes(element.tagName) || !shown(element)) continue;
    // A disabled control needs no contrast (WCAG leaves inactive components out).
    if (element.closest(":disabled")) continue;
    measured.add(element);
    addText(element, text, getComputedStyle(element).color, "text");
  }
  for (const field of document.querySelectorAll("input, textarea, select")) {
    if (!shown(field) || field.disabled || ["checkbox", "radio", "hidden"].includes(field.type)) continue;
    if (field.value !== "" && field.tagName !== "SELECT") addText(field, field.value, getComputedStyle(field).color, "text");
    else if (field.tagName === "SELECT") addText(field, field.selectedOptions[0]?.textContent ?? "", getComputedStyle(field).color, "text");
    else if (field.placeholder) addText(field, field.placeholder, placeholderColor(field), "placeholder");
  }

  // A mark shows by its fill or by its border, whichever stands out more from what lies beneath it.
  for (const element of document.querySelectorAll(markSelectors.join(","))) {
    if (!shown(element)) continue;
    const style = getComputedStyle(element);
    const fill = parse(style.backgroundColor);
    const border = parse(style.borderTopColor);
    const drawn = [fill[3] > 0 && fill, parseFloat(style.borderTopWidth) > 0 && border[3] > 0 && border].filter(Boolean);
    if (!drawn.length) continue;
    const layers = layersOf(element);
    const found = drawn.map((colour) => lowest(layers, () => colour, false)).sort((a, b) => b.ratio - a.ratio)[0];
    findings.push({ kind: "mark", text: "", path: pathOf(element), large: false, ...found });
  }
  hits.remove();
  return { checked: findings.length, findings };
}

// The marks whose colour tells something: a status, a choice, a switch's state.
export const MARKS = [".step-checkbox", ".task-status-dot", ".radio-custom", ".toggle-switch"];

export async function measure(page, { translucentWindow = false } = {}) {
  const options = JSON.stringify({ translucentWindow, markSelectors: MARKS });
  return page.evaluate(`(${measurePage.toString()})(${options})`);
}
