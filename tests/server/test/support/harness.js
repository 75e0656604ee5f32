'use strict';
// A server per test file, and small clients for its HTTP, control and socket sides.

const crypto = require('node:crypto');
const WebSocket = require('ws');
const { startServer } = require('../../lib/server');
const text = require('./clientText');

const SCORE_KEY = Buffer.alloc(32, 7).toString('base64');

async function start(options = {}) {
  const server = await startServer({ scoreKey: SCORE_KEY, seed: 'test', ...options });
  const { origin } = server;

  async function post(path, body, headers = {}) {
    const res = await fetch(origin + path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json; charset=utf-8', ...headers },
      body,
    });
    const raw = await res.text();
    let json = null;
    try { json = JSON.parse(raw); } catch { /* left null: the test looks at raw */ }
    return { status: res.status, raw, json, headers: res.headers };
  }

  /** Sends one operation exactly as the client's transport does; `key` goes in "Authorization". */
  function send(kind, criteria, key) {
    return post('/api', text.requestBody(kind, criteria), key ? { Authorization: key } : {});
  }

  async function control(method, path, body) {
    const res = await fetch(`${origin}/__control/${path}`, {
      method,
      headers: body ? { 'Content-Type': 'application/json' } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    return { status: res.status, json: await res.json() };
  }

  async function login(deviceId = `device-${crypto.randomUUID()}`) {
    const device = {
      deviceId, deviceName: 'Test "phone" \\ 1', osFamily: 'Android', osVersion: ' 13 / api-33', deviceModel: 'Model X', advertisingId: null,
    };
    const res = await send('mutation', [text.field('login', {
      args: [['configId', -1], ['device', text.deviceText(device)]],
      sub: [text.field('accessKey'), text.field('id')],
    })]);
    if (!res.json || !res.json.data || !res.json.data.login) throw new Error(`login failed: ${res.raw}`);
    return res.json.data.login;
  }

  return {
    server, origin, post, send, control, login, close: () => server.close(),
  };
}

/** A minimal Phoenix client for tests: V1 object frames or V2 array frames. */
class TestSocket {
  constructor(url, vsn) {
    this.vsn = vsn;
    this.ref = 0;
    this.messages = [];
    this._waiters = [];
    this.ws = new WebSocket(url);
    this.closed = new Promise((resolve) => {
      this.ws.on('close', (code, reason) => resolve({ code, reason: reason.toString() }));
    });
    this.ws.on('message', (data) => {
      const m = this._decode(data.toString());
      this.messages.push(m);
      this._waiters = this._waiters.filter((w) => {
        if (!w.match(m)) return true;
        w.resolve(m);
        return false;
      });
    });
  }

  static open(origin, query, vsn = null) {
    const params = new URLSearchParams(query);
    if (vsn) params.set('vsn', vsn);
    const s = new TestSocket(`${origin.replace('http', 'ws')}/socket/websocket?${params}`, vsn || '1.0.0');
    return new Promise((resolve, reject) => {
      s.ws.once('open', () => resolve(s));
      s.ws.once('unexpected-response', (req, res) => reject(Object.assign(new Error(`refused ${res.statusCode}`), { status: res.statusCode })));
      s.ws.once('error', reject);
    });
  }

  _decode(textFrame) {
    const raw = JSON.parse(textFrame);
    if (this.vsn === '2.0.0') {
      const [joinRef, ref, topic, event, payload] = raw;
      return {
        joinRef, ref, topic, event, payload, raw,
      };
    }
    return { ...raw, raw };
  }

  sendRaw(textFrame) { this.ws.send(textFrame); }

  push(topic, event, payload, joinRef = null) {
    this.ref += 1;
    const ref = String(this.ref);
    const frame = this.vsn === '2.0.0' ? [joinRef, ref, topic, event, payload] : {
      topic, event, payload, ref,
    };
    this.ws.send(JSON.stringify(frame));
    return ref;
  }

  waitFor(match, timeoutMs = 3000) {
    const found = this.messages.find(match);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const w = { match, resolve };
      this._waiters.push(w);
      setTimeout(() => {
        this._waiters = this._waiters.filter((x) => x !== w);
        reject(new Error('no matching socket message in time'));
      }, timeoutMs).unref();
    });
  }

  /** Pushes and waits for the reply to that ref. */
  async request(topic, event, payload, joinRef = null) {
    const ref = this.push(topic, event, payload, joinRef);
    return this.waitFor((m) => m.event === 'phx_reply' && m.ref === ref);
  }

  close() { this.ws.close(); return this.closed; }
}

module.exports = {
  start, TestSocket, SCORE_KEY, text,
};
