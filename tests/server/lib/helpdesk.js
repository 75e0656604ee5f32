'use strict';
// The help desk's request endpoint (POST /api/v2/requests) on the same port, for the support
// form's tests: it files every well-formed JSON request as a ticket; its control routes under
// /__control/helpdesk read the tickets (GET), script the next answers (POST: a status, a dropped
// connection or a delay before the ticket is filed) and forget both (DELETE).

const {
  readBody, decodeUtf8, send, sleep, isLoopback, parseContentType,
} = require('./http');

const REQUEST_PATH = '/api/v2/requests';
const CONTROL_PATH = '/__control/helpdesk';
const MAX_BODY = 256 * 1024;

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

/** What is wrong with a request body, or null. */
function checkRequest(body) {
  if (!isObject(body) || !isObject(body.request)) return 'the body must be {"request": {...}}';
  const r = body.request;
  if (!isObject(r.fields) || Object.values(r.fields).some((v) => typeof v !== 'string')) return 'request.fields must map field ids to texts';
  if (typeof r.subject !== 'string' || !r.subject) return 'request.subject must be a text';
  if (!isObject(r.comment) || typeof r.comment.body !== 'string') return 'request.comment.body must be a text';
  if (!isObject(r.requester) || typeof r.requester.name !== 'string' || typeof r.requester.email !== 'string') {
    return 'request.requester must have a name and an email';
  }
  return null;
}

class HelpDesk {
  constructor({ log } = {}) {
    this.log = log || (() => {});
    this.clear();
  }

  clear() {
    this.tickets = [];
    this.answers = [];
    this.nextId = 1;
  }

  matches(url) { return url.pathname === REQUEST_PATH || url.pathname === CONTROL_PATH; }

  async handle(req, res, url) {
    if (url.pathname === CONTROL_PATH) await this._control(req, res);
    else await this._request(req, res);
  }

  async _request(req, res) {
    if (req.method !== 'POST') {
      send(res, 405, { error: 'requests are filed with POST' });
      return;
    }
    let text;
    try {
      text = decodeUtf8(await readBody(req, MAX_BODY));
    } catch (e) {
      send(res, e.status || 400, { error: e.message });
      return;
    }
    const scripted = this.answers[0];
    if (scripted) {
      if (--scripted.count <= 0) this.answers.shift();
      this.log(`POST ${REQUEST_PATH} scripted ${scripted.mode}`);
      if (scripted.mode === 'delay') {
        await sleep(scripted.ms);
      } else {
        if (scripted.mode === 'drop') res.socket?.destroy();
        else send(res, scripted.status, { error: 'scripted failure' });
        return;
      }
    }
    const contentType = parseContentType(req.headers['content-type']);
    if (contentType.type !== 'application/json' || !contentType.utf8) {
      send(res, 415, { error: 'the body must be application/json in UTF-8' });
      return;
    }
    let body;
    try {
      body = JSON.parse(text);
    } catch (e) {
      send(res, 400, { error: `the body is not JSON: ${e.message}` });
      return;
    }
    const problem = checkRequest(body);
    if (problem) {
      send(res, 422, { error: problem });
      return;
    }
    const ticket = { id: this.nextId++, body: text, request: body.request };
    this.tickets.push(ticket);
    this.log(`POST ${REQUEST_PATH} 201 ticket ${ticket.id}`);
    send(res, 201, { request: { id: ticket.id, subject: body.request.subject, status: 'new' } });
  }

  async _control(req, res) {
    if (!isLoopback(req.socket.remoteAddress)) {
      send(res, 403, { ok: false, error: 'the control API answers loopback clients only' });
      return;
    }
    if (req.method === 'GET') {
      send(res, 200, { ok: true, tickets: this.tickets });
    } else if (req.method === 'DELETE') {
      this.clear();
      send(res, 200, { ok: true });
    } else if (req.method === 'POST') {
      let options;
      try {
        options = JSON.parse(decodeUtf8(await readBody(req, 1 << 16)).trim() || '{}');
      } catch (e) {
        send(res, 400, { ok: false, error: `the body is not JSON: ${e.message}` });
        return;
      }
      const mode = options.mode ?? 'status';
      const status = options.status ?? 500;
      const count = options.count ?? 1;
      const ms = options.ms ?? 500;
      if (!['status', 'drop', 'delay'].includes(mode)) {
        send(res, 400, { ok: false, error: 'mode must be status, drop or delay' });
      } else if (mode === 'delay' && (!Number.isInteger(ms) || ms < 0 || ms > 30000)) {
        send(res, 400, { ok: false, error: 'ms must be 0 to 30000' });
      } else if (mode === 'status' && (!Number.isInteger(status) || status < 200 || status > 599)) {
        send(res, 400, { ok: false, error: 'status must be an HTTP status' });
      } else if (!Number.isInteger(count) || count < 1) {
        send(res, 400, { ok: false, error: 'count must be a positive integer' });
      } else {
        this.answers.push({
          mode, status, count, ms,
        });
        send(res, 200, { ok: true, answers: this.answers.length });
      }
    } else {
      send(res, 405, { ok: false, error: 'the help desk control takes GET, POST and DELETE' });
    }
  }
}

module.exports = { HelpDesk, REQUEST_PATH };
