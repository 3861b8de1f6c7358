/*
 * Builds the JavaScript that gives a page its window.hostBridge, and writes the short replies
 * which that script reads. A call goes out as one JSON text through the message handler, and the
 * first character of the reply picks the way back: 1 or 0 settles the promise with the value
 * behind it, 2 fetches a held value as a single piece, 3 rebuilds a list from its pieces. The
 * dialog, notification, link and drag hooks go through the same invoke. The script's keptLists
 * must stay in step with the lists HeldAnswers remembers, because a piece may name an element only
 * by its index there.
 */
#include "host/bridge_script.h"

#include <fmt/format.h>

#include "host/held_answers.h"

namespace pindle {

// Writes the reply for an answer that travels whole. The script takes reply[0] as the marker and
// gives reply.slice(1) to JSON.parse, so the marker has to be exactly one character and `json` one
// complete JSON value. An empty `json` would make the parse throw, and the page would get a
// SyntaxError in place of the command's result. A rejection needs JSON as well, since the script
// throws the parsed value. The markers 2 and 3 come from HeldAnswers::hold and hold_list; a new
// marker needs its own branch in invoke, or it would be treated as a rejection.
std::string bridge_reply_text(bool resolved, std::string_view json) {
  // With true and {"a":1} the text is 1{"a":1}, and the promise resolves to that object; with
  // false and "gone" in its JSON quotes it is 0"gone", and the page catches the string gone. The
  // marker is a char, which fmt prints as a character and not as its code. `json` is an argument
  // and not part of the format string, so its braces are copied as they stand.
  return fmt::format("{}{}", resolved ? '1' : '0', json);
}

// The raw string is a fmt format string: braces meant for JavaScript are doubled, and a single
// pair such as {handler} is filled from the arguments at the end. Handler names are put in single
// quotes without escaping, so they must hold no quote or backslash. listAnswer asks for pieces in
// ascending order, as HeldAnswers::piece accepts only the next index: with 6 pieces and 4 ahead, 0
// to 3 are asked at once, 4 when piece 0 has arrived, 5 after piece 1. The empty catch on each
// request keeps a later piece's failure from being reported as unhandled when an earlier one
// already ended the loop.
std::string bridge_script() {
  // The handler is looked up once, before any page script runs, so a page cannot swap it.
  return fmt::format(R"js((() => {{
  'use strict';
  if (window.hostBridge) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers[{handler}];
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const pieces = handlers[{pieces}];
  const askPiece = pieces.postMessage.bind(pieces);

  // A long answer, a piece at a time: each answer to a piece is a task of its own, so the calls of the
  // other pages in this process get through in between.
  async function heldAnswer(held) {{
    const [name] = held.split(';');
    return JSON.parse(await askPiece(name + ';0'));
  }}

  // The last lists read whole of each command, newest last. A new list of the command names an element
  // it shares with one of them by its index there (a number in its pieces), so only changes travel.
  // Elements are shared between the lists a page gets; pages read them and never change them.
  const keptLists = new Map();
  const keptPerCommand = {kept_per_command};
  const piecesAhead = {pieces_ahead};

  async function listAnswer(cmd, held) {{
    const [name, count, basisName] = held.split(';');
    const basis = basisName === '' ? null : (keptLists.get(cmd) || []).find((kept) => kept.name === basisName);
    if (basisName !== '' && !basis) throw 'the kept list is gone';
    // A few pieces asked ahead: the program writes the next while this one is parsed.
    const pieceCount = Number(count);
    const asked = [];
    const ask = (index) => {{
      if (index >= pieceCount) return;
      asked[index] = askPiece(name + ';' + index);
      asked[index].catch(() => {{}});
    }};
    for (let index = 0; index < piecesAhead; ++index) ask(index);
    const list = [];
    for (let index = 0; index < pieceCount; ++index) {{
      const text = await asked[index];
      asked[index] = undefined;
      ask(index + piecesAhead);
      for (const item of JSON.parse(text)) {{
        if (basis && typeof item === 'number') {{
          if (item >= basis.list.length) throw 'the kept list is shorter than its answer';
          list.push(basis.list[item]);
        }} else {{
          list.push(item);
        }}
      }}
    }}
    const kept = keptLists.get(cmd) || [];
    kept.push({{ name, list }});
    if (kept.length > keptPerCommand) kept.shift();
    keptLists.set(cmd, kept);
    return list.slice();
  }}

  function message(cmd, args) {{
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {{
      const bytes = args instanceof ArrayBuffer
        ? new Uint8Array(args) : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
      return JSON.stringify({{ cmd, bytes: Array.from(bytes) }});
    }}
    const kept = keptLists.get(cmd);
    const call = {{ cmd, args: args === undefined ? {{}} : args }};
    if (kept) call.kept = kept[kept.length - 1].name;
    return JSON.stringify(call);
  }}

  function invoke(cmd, args = {{}}, options) {{
    let text;
    try {{
      text = message(String(cmd), args);
    }} catch (error) {{
      return Promise.reject(String(error));
    }}
    return post(text).then((reply) => {{
      if (reply[0] === '2') return heldAnswer(reply.slice(1));
      if (reply[0] === '3') return listAnswer(String(cmd), reply.slice(1));
      const value = JSON.parse(reply.slice(1));
      if (reply[0] === '1') return value;
      throw value;
    }});
  }}
  Object.defineProperty(window, 'hostBridge', {{ value: Object.freeze({{ invoke }}) }});

  const ignore = () => {{}};

  // alert shows a native message and returns at once; confirm asks for a command no page may call.
  window.alert = (text) => {{
    invoke('plugin:dialog|message', {{ message: text === undefined ? '' : String(text) }}).catch(ignore);
  }};
  window.confirm = (text) => invoke('plugin:dialog|confirm', {{ message: text === undefined ? '' : String(text) }});

  let permission = 'default';
  class Notification {{
    constructor(title, options = {{}}) {{
      this.title = String(title);
      this.body = options && options.body !== undefined ? String(options.body) : '';
      invoke('plugin:notification|notify', {{ options: {{ title: this.title, body: this.body }} }}).catch(ignore);
    }}
    static get permission() {{ return permission; }}
    static async requestPermission(callback) {{
      let answer = 'denied';
      try {{
        answer = await invoke('plugin:notification|request_permission');
      }} catch (error) {{}}
      permission = answer;
      if (typeof callback === 'function') callback(answer);
      return answer;
    }}
    close() {{}}
  }}
  Object.defineProperty(window, 'Notification', {{ value: Notification, writable: true, configurable: true }});
  invoke('plugin:notification|is_permission_granted').then((granted) => {{
    if (granted && permission === 'default') permission = 'granted';
  }}, ignore);

  // Links to the outside open in the default application, never in the app's window.
  const outside = /^(https?:\/\/|mailto:|tel:)/i;
  document.addEventListener('click', (event) => {{
    if (event.defaultPrevented) return;
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement);
    if (!link || !link.getAttribute('href')) return;
    const address = link.href;
    if (link.target === '_blank' && outside.test(address)) {{
      event.preventDefault();
      invoke('plugin:shell|open', {{ path: address }}).catch(ignore);
      return;
    }}
    if (event.button !== 0 || event.metaKey || event.altKey) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    if (!outside.test(address)) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', {{ url: address }}).catch(ignore);
  }});

  // A primary press on a drag region and a move away from the press point move the window; a double
  // press maximises or restores it. The move starts with the pointer's first steps, not on the press:
  // the window manager, once moving the window, would take the double press's second press.
  const dragStartDistance = 4;
  let dragPress = null;
  document.addEventListener('mousedown', (event) => {{
    dragPress = null;
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    if (!event.target.hasAttribute('data-drag-region')) return;
    event.preventDefault();
    if (event.detail % 2 === 0) {{
      invoke('plugin:window|internal_toggle_maximize').catch(ignore);
      return;
    }}
    dragPress = {{ x: event.screenX, y: event.screenY }};
  }});
  document.addEventListener('mousemove', (event) => {{
    if (!dragPress) return;
    if ((event.buttons & 1) === 0) {{
      dragPress = null;
      return;
    }}
    const away = Math.max(Math.abs(event.screenX - dragPress.x), Math.abs(event.screenY - dragPress.y));
    if (away <= dragStartDistance) return;
    dragPress = null;
    invoke('plugin:window|start_dragging').catch(ignore);
  }});
  document.addEventListener('mouseup', (event) => {{
    if (event.button === 0) dragPress = null;
  }});
}})();
)js",
                     fmt::arg("handler", fmt::format("'{}'", bridge_handler_name)),
                     fmt::arg("pieces", fmt::format("'{}'", bridge_piece_handler_name)),
                     fmt::arg("kept_per_command", HeldAnswers::kept_lists_per_command),
                     fmt::arg("pieces_ahead", HeldAnswers::pieces_asked_ahead));
}

}  // namespace pindle
