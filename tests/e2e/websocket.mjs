// A small WebSocket client (RFC 6455) over node:net, enough for the inspector: text messages, ping,
// close. Node's own WebSocket is missing or behind a flag in the Node versions Debian ships.
import { createHash, randomBytes } from "node:crypto";
import net from "node:net";

export class WebSocketClient {
  // Resolves once the handshake is done. `url` is ws://host:port/path.
  static connect(url, { timeout = 5000 } = {}) {
    const { hostname, port, pathname, search } = new URL(url);
    const key = randomBytes(16).toString("base64");
    const client = new WebSocketClient();
    return new Promise((resolve, reject) => {
      const socket = net.connect(Number(port), hostname);
      const timer = setTimeout(() => {
        socket.destroy();
        reject(new Error(`WebSocket handshake with ${url} timed out`));
      }, timeout);
      let head = Buffer.alloc(0);
      const onHandshake = (chunk) => {
        head = Buffer.concat([head, chunk]);
        const end = head.indexOf("\r\n\r\n");
        if (end < 0) return;
        socket.off("data", onHandshake);
        clearTimeout(timer);
        const response = head.subarray(0, end).toString("latin1");
        const accept = createHash("sha1").update(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest("base64");
        if (!/^HTTP\/1\.1 101/.test(response) || !response.includes(accept)) {
          socket.destroy();
          reject(new Error(`WebSocket handshake refused: ${response.split("\r\n")[0]}`));
          return;
        }
        client.attach(socket, head.subarray(end + 4));
        resolve(client);
      };
      socket.on("data", onHandshake);
      socket.once("error", (error) => {
        clearTimeout(timer);
        reject(error);
      });
      socket.once("connect", () =>
        socket.write(
          `GET ${pathname}${search} HTTP/1.1\r\nHost: ${hostname}:${port}\r\nUpgrade: websocket\r\n` +
            `Connection: Upgrade\r\nSec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`,
        ),
      );
    });
  }

  // Messages that arrive before a handler is set wait for it.
  queued = [];
  handler = null;
  set onmessage(handler) {
    this.handler = handler;
    while (handler && this.queued.length) handler(this.queued.shift());
  }
  onclose = () => {};

  attach(socket, rest) {
    this.socket = socket;
    this.buffer = Buffer.alloc(0);
    this.fragments = [];
    socket.on("data", (chunk) => this.receive(chunk));
    socket.on("close", () => this.onclose());
    socket.on("error", () => {});
    if (rest.length) this.receive(rest);
  }

  receive(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    for (;;) {
      if (this.buffer.length < 2) return;
      const fin = this.buffer[0] & 0x80;
      const opcode = this.buffer[0] & 0x0f;
      let length = this.buffer[1] & 0x7f;
      let offset = 2;
      if (length === 126) {
        if (this.buffer.length < 4) return;
        length = this.buffer.readUInt16BE(2);
        offset = 4;
      } else if (length === 127) {
        if (this.buffer.length < 10) return;
        length = Number(this.buffer.readBigUInt64BE(2));
        offset = 10;
      }
      if (this.buffer.length < offset + length) return;
      const payload = this.buffer.subarray(offset, offset + length);
      this.buffer = this.buffer.subarray(offset + length);
      if (opcode === 0x8) {
        this.close();
        return;
      }
      if (opcode === 0x9) {
        this.frame(0xa, payload);
        continue;
      }
      if (opcode === 0x1 || opcode === 0x0) {
        this.fragments.push(Buffer.from(payload));
        if (fin) {
          const text = Buffer.concat(this.fragments).toString("utf8");
          this.fragments = [];
          if (this.handler) this.handler(text);
          else this.queued.push(text);
        }
      }
    }
  }

  // Client frames are masked, as the protocol demands.
  frame(opcode, payload) {
    const mask = randomBytes(4);
    const length = payload.length;
    const header =
      length < 126
        ? Buffer.from([0x80 | opcode, 0x80 | length])
        : length < 65536
          ? Buffer.from([0x80 | opcode, 0x80 | 126, length >> 8, length & 0xff])
          : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]), bigLength(length)]);
    const body = Buffer.from(payload);
    for (let i = 0; i < body.length; ++i) body[i] ^= mask[i % 4];
    this.socket.write(Buffer.concat([header, mask, body]));
  }

  send(text) {
    this.frame(0x1, Buffer.from(text, "utf8"));
  }

  close() {
    if (this.socket.destroyed) return;
    this.frame(0x8, Buffer.alloc(0));
    this.socket.end();
  }
}

function bigLength(length) {
  const buffer = Buffer.alloc(8);
  buffer.writeBigUInt64BE(BigInt(length));
  return buffer;
}
