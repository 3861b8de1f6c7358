// Runs the host's injected bridge script in a bare context whose WebKit message handler records what
// it is given, makes the calls of the file named second, and prints each posted text as a JSON string.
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
context.webkit = {
  messageHandlers: {
    pindleHost: {
      postMessage(text) {
        posted.push(text);
        return Promise.resolve('1null');
      },
    },
  },
};
vm.runInContext(bridgeScript, context);
posted.length = 0; // the script's own start-up call
vm.runInContext(calls, context);
for (const text of posted) console.log(JSON.stringify(text));
