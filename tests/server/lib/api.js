'use strict';
// GraphQL over HTTP: one POST per query or mutation, a JSON body {"query": ...}, the player's
// access key in "Authorization" (all operations but login), a JSON reply {"data", "errors"}.

const { prepare, run, peekRootFields } = require('./documents');
const {
  HttpError, readBody, decodeUtf8, send, sendTruncated, sleep, parseContentType,
} = require('./http');

const BODY_LIMIT = 1 << 20;
const JSON_TYPE = 'application/json; charset=utf-8';
const OPEN_FIELDS = new Set(['login', '__typename']);

function pairs(flat) {
  const out = [];
  for (let i = 0; i + 1 < flat.length; i += 2) out.push([flat[i], flat[i + 1]]);
  return out;
}

function errorBody(code, message, detailCode) {
  return { errors: [{ message, code, details: { code: detailCode } }] };
}

class ApiHandler {
  constructor({
    schema, state, faults, recorder, rootValues, log,
  }) {
    this.schema = schema;
    this.state = state;
    this.faults = faults;
    this.recorder = recorder;
    this.rootValues = rootValues;
    this.log = log;
  }

  async handle(req, res) {
    const entry = {
      method: req.method,
      path: req.url,
      headers: { 'content-type': req.headers['content-type'] ?? null, authorization: req.headers.authorization ?? null },
      // Every header line as sent, in order: [name, value] pairs with the client's spelling.
      rawHeaders: pairs(req.rawHeaders),
    };
    let status;
    let body;
    let fault = null;
    try {
      if (req.method !== 'POST') throw new HttpError(405, 'the GraphQL address takes POST requests only');
      const contentType = parseContentType(req.headers['content-type']);
      if (contentType.type !== 'application/json' || !contentType.utf8) {
        throw new HttpError(415, 'the body must be sent as "application/json; charset=utf-8"');
      }
      const text = decodeUtf8(await readBody(req, BODY_LIMIT));
      entry.body = text;
      let request;
      try {
        request = JSON.parse(text);
      } catch (e) {
        throw new HttpError(400, `the body is not JSON: ${e.message}`);
      }
      if (!request || typeof request !== 'object' || Array.isArray(request) || typeof request.query !== 'string') {
        throw new HttpError(400, 'the body must be a JSON object with a text member "query"');
      }
      if (request.variables != null && (typeof request.variables !== 'object' || Array.isArray(request.variables))) {
        throw new HttpError(400, '"variables" must be a JSON object');
      }
      if (request.operationName != null && typeof request.operationName !== 'string') {
        throw new HttpError(400, '"operationName" must be a text');
      }
      const rootFields = peekRootFields(this.schema, request.query);
      entry.rootFields = rootFields;

      const delay = this.faults.take('delay', 'api', rootFields);
      const era = this.faults.era;
      if (delay) entry.delayedMs = delay.ms;
      if (delay && !delay.afterExecute) await sleep(delay.ms);
      if (this.faults.era !== era) {
        res.destroy();
        return;
      }
      fault = this.faults.take('fail', 'api', rootFields);
      if (fault) entry.fault = { id: fault.id, mode: fault.mode, execute: fault.execute };
      if (!fault || fault.execute) {
        ({ status, body } = await this._execute(req, request, entry));
      }
      if (delay && delay.afterExecute) await sleep(delay.ms);
      if (this.faults.era !== era) {
        res.destroy();
        return;
      }
    } catch (e) {
      if (!(e instanceof HttpError)) {
        this.log(`api failure: ${e.stack || e}`);
        e.status = 500;
      }
      status = e.status;
      body = errorBody(e.status, e instanceof HttpError ? e.message : 'internal server error', 'bad_request');
    }

    if (fault) {
      this._sendFault(res, fault, body, entry);
    } else {
      const text = JSON.stringify(body);
      send(res, status, text, JSON_TYPE, status === 405 ? { Allow: 'POST' } : {});
      entry.status = status;
      entry.response = text.length > 65536 ? `${text.slice(0, 65536)}…` : text;
    }
    this.recorder.request(entry);
    this.log(`POST /api ${entry.status} ${(entry.rootFields || []).join(',')}${entry.playerId ? ` player ${entry.playerId}` : ''}${entry.fault ? ` fault ${entry.fault.mode}` : ''}`);
  }

  async _execute(req, request, entry) {
    const prepared = prepare(this.schema, request.query, request.operationName);
    if (prepared.errors) return { status: 200, body: { errors: prepared.errors } };
    const operationType = prepared.operation.operation;
    entry.operationType = operationType;
    if (operationType === 'subscription') {
      return { status: 200, body: errorBody(400, 'subscriptions are pushed on the socket, not sent over HTTP', 'invalid_document') };
    }
    let player = null;
    if (!prepared.rootFields.every((f) => OPEN_FIELDS.has(f))) {
      const key = req.headers.authorization;
      player = key ? this.state.playerByAccessKey(key) : null;
      if (!player) {
        const message = key ? 'unauthorized: unknown access key' : 'unauthorized: the "Authorization" header is missing';
        return { status: 200, body: { data: null, errors: [{ message, code: 401, details: { code: 'unauthorized' } }] } };
      }
      entry.playerId = player.id;
    }
    const reply = await run(this.schema, prepared, {
      rootValue: this.rootValues[operationType],
      contextValue: { state: this.state, player },
      variableValues: request.variables ?? undefined,
      operationName: request.operationName,
      log: this.log,
    });
    if (!player && reply.data && reply.data.login) entry.playerId = reply.data.login.id ?? null;
    return { status: 200, body: reply };
  }

  _sendFault(res, fault, realBody, entry) {
    const replyText = realBody ? JSON.stringify(realBody) : JSON.stringify({ data: null });
    entry.status = fault.mode === 'http500' || fault.mode === 'httpStatus' ? fault.code : 200;
    switch (fault.mode) {
      case 'httpStatus': {
        // Any refusal status (403 included), with a GraphQL error body.
        const status = fault.code >= 400 && fault.code <= 599 ? fault.code : 500;
        entry.status = status;
        send(res, status, { data: null, errors: [{ message: fault.message, code: status, details: { code: 'injected' } }] }, JSON_TYPE);
        break;
      }
      case 'http500': {
        const status = fault.code >= 500 && fault.code <= 599 ? fault.code : 500;
        entry.status = status;
        send(res, status, `<html><body><h1>${status} Internal Server Error</h1></body></html>`, 'text/html; charset=utf-8');
        break;
      }
      case 'graphqlErrors':
        send(res, 200, {
          data: null,
          errors: [
            ...(fault.firstCode === undefined ? [] : [{ message: 'earlier error', code: fault.firstCode }]),
            { message: fault.message, code: fault.code, details: { code: 'injected' } },
          ],
        }, JSON_TYPE);
        break;
      case 'malformedJson':
        send(res, 200, `${replyText.slice(0, Math.max(1, replyText.length - 2))},,}`, JSON_TYPE);
        break;
      case 'nullMember': {
        // The member is null beside an error, as when a resolver fails.
        const body = realBody && typeof realBody === 'object' ? realBody : {};
        const data = body.data && typeof body.data === 'object' ? body.data : {};
        const errors = [...(body.errors || []), {
          message: fault.message, code: fault.code, details: { code: 'injected' }, path: [fault.match],
        }];
        send(res, 200, { data: { ...data, [fault.match]: null }, errors }, JSON_TYPE);
        break;
      }
      case 'omitMember': {
        const body = realBody && typeof realBody === 'object' ? { ...realBody } : {};
        if (body.data && typeof body.data === 'object') {
          body.data = { ...body.data };
          delete body.data[fault.match];
        }
        send(res, 200, body, JSON_TYPE);
        break;
      }
      case 'truncated':
        sendTruncated(res, 200, replyText, JSON_TYPE);
        break;
      default:
        throw new Error(`unknown fault mode ${fault.mode}`);
    }
  }
}

module.exports = { ApiHandler };
