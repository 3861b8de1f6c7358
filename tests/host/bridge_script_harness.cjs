// Runs the host's injected bridge script in a bare context whose WebKit message handler records what
// it is given, makes the calls of the file named second, and prints each posted text as a JSON string.
// A call whose command starts with "held" is answered as a held answer of that name, whose pieces
// the second handler serves from `pieces`; a call of "list" takes its reply from `replies`, first to
// last, and its pieces too; report(value) records what a call resolved with.
'use strict';
const fs = require('node:fs');
const vm = require('node:vm');

const [bridgeScript, calls] = process.argv.slice(2).map((file) => fs.readFileSync(file, 'utf8'));
const posted = [];
const listeners = {};
// An element of the page, with the attributes named.
class Element {
  constructor(...attributes) {
    this.attributes = new Set(attributes);
  }
  hasAttribute(name) {
    return this.attributes.has(name);
  }
}
const context = vm.createContext({
  document: {
    addEventListener(type, listener) {
      (listeners[type] ??= []).push(listener);
    },
  },
  Element,
  // Hands the script's document listeners an event with these fields, as the page would.
  dispatch(type, fields) {
    const event = { button: 0, buttons: 0, detail: 1, screenX: 0, screenY: 0, preventDefault() {}, ...fields };
    for (const listener of listeners[type] ?? []) listener(event);
  },
});
context.window = context;
const pieces = {
  'heldOne;0': '{"title":"\\u60f3\\u6cd5"}',
};
const counts = { heldOne: 1, heldGone: 1 };
context.replies = [];
context.webkit = {
  messageHandlers: {
    pindleHost: {
      postMessage(text) {
        posted.push(text);
        const command = JSON.parse(text).cmd;
        if (command === 'list') {
          const { reply, given } = context.replies.shift();
          Object.assign(pieces, given);
          return Promise.resolve(reply);
        }
        return Promise.resolve(command in counts ? `2${command};${counts[command]}` : '1null');
      },
    },
    pindleAnswerPiece: {
      postMessage(asked) {
        posted.push(`piece ${asked}`);
        return asked in pieces ? Promise.resolve(pieces[asked]) : Promise.reject('the answer is gone');
      },
    },
  },
};
context.report = (value) => posted.push(`value ${JSON.stringify(value)}`);
vm.runInContext(bridgeScript, context);
posted.length = 0; // the script's own start-up call
vm.runInContext(calls, context);
process.on('exit', () => {
  for (const text of posted) console.log(JSON.stringify(text));
});
