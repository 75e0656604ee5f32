'use strict';
// The subscription socket: the Phoenix Channels protocol (V1 object frames, V2 array frames) with
// the control topic "__absinthe__:control" on which GraphQL subscription documents are pushed as
// "doc"; results go out as "subscription:data" on each subscription's own topic.

const crypto = require('node:crypto');
const { WebSocketServer } = require('ws');
const { execute } = require('graphql');
const { prepare } = require('./documents');
const { socketEventView } = require('./resolvers');

const CONTROL_TOPIC = '__absinthe__:control';
const DOC_TOPIC_PREFIX = '__absinthe__:doc:';
const VERSIONS = { '1.0.0': 1, '2.0.0': 2 };

class ProtocolError extends Error {}

const serializers = {
  1: {
    encode: ({ topic, event, payload, ref }) => JSON.stringify({ topic, event, payload, ref: ref ?? null }),
    decode(text) {
      const m = JSON.parse(text);
      if (!m || typeof m !== 'object' || Array.isArray(m)) throw new ProtocolError('a V1 frame must be a JSON object');
      if (typeof m.topic !== 'string' || typeof m.event !== 'string') throw new ProtocolError('a V1 frame needs text "topic" and "event"');
      if (m.ref !== undefined && m.ref !== null && typeof m.ref !== 'string' && typeof m.ref !== 'number') {
        throw new ProtocolError('"ref" must be a text, a number or null');
      }
      return {
        joinRef: m.join_ref ?? null, ref: m.ref ?? null, topic: m.topic, event: m.event, payload: m.payload ?? {},
      };
    },
  },
  2: {
    encode: ({ joinRef, ref, topic, event, payload }) => JSON.stringify([joinRef ?? null, ref ?? null, topic, event, payload]),
    decode(text) {
      const m = JSON.parse(text);
      if (!Array.isArray(m) || m.length !== 5) throw new ProtocolError('a V2 frame must be a JSON array of five members');
      const [joinRef, ref, topic, event, payload] = m;
      if (typeof topic !== 'string' || typeof event !== 'string') throw new ProtocolError('a V2 frame needs text topic and event');
      return {
        joinRef: joinRef ?? null, ref: ref ?? null, topic, event, payload: payload ?? {},
      };
    },
  },
};

class SocketConnection {
  constructor(hub, ws, player, vsn) {
    this.hub = hub;
    this.ws = ws;
    this.player = player;
    this.vsn = vsn;
    this.version = VERSIONS[vsn];
    this.serializer = serializers[this.version];
    this.id = hub._nextConnectionId++;
    this.openedAt = hub.state.now();
    this.controlJoinRef = null; // null while the control topic is not joined
    this.subscriptions = new Map(); // subscription id -> {field, prepared, query}
    this._idleTimer = null;
    ws.on('message', (data, isBinary) => this._onMessage(data, isBinary));
    ws.on('ping', () => this._touch());
    ws.on('pong', () => this._touch());
    ws.on('close', (code, reason) => this._onClose(code, reason));
    ws.on('error', (e) => hub.log(`socket ${this.id} error: ${e.message}`));
    this._touch();
  }

  describe() {
    return {
      id: this.id,
      playerId: this.player.id,
      vsn: this.vsn,
      openedAt: new Date(this.openedAt).toISOString(),
      controlJoined: this.controlJoinRef !== null,
      subscriptions: [...this.subscriptions.entries()].map(([id, s]) => ({ subscriptionId: id, field: s.field, query: s.query })),
    };
  }

  // The server closes a socket that has sent nothing (frames, pings) for the idle time.
  _touch() {
    if (this._idleTimer) clearTimeout(this._idleTimer);
    if (this.hub.idleMs > 0) {
      this._idleTimer = setTimeout(() => {
        this.hub.log(`socket ${this.id} idle for ${this.hub.idleMs} ms, closing`);
        this.ws.close(1000, 'idle');
      }, this.hub.idleMs);
      this._idleTimer.unref();
    }
  }

  send(message) {
    const text = this.serializer.encode(message);
    return this.sendText(text, message);
  }

  sendText(text, parsed = null) {
    if (this.ws.readyState !== this.ws.OPEN) return false;
    this.hub.recorder.frame({ connection: this.id, playerId: this.player.id, direction: 'out', text, message: parsed });
    this.ws.send(text);
    return true;
  }

  _reply(msg, status, response) {
    this.send({
      joinRef: msg.topic === 'phoenix' ? null : msg.joinRef, ref: msg.ref, topic: msg.topic, event: 'phx_reply', payload: { status, response },
    });
  }

  _onMessage(data, isBinary) {
    this._touch();
    const text = data.toString('utf8');
    if (isBinary) {
      this._protocolFailure(text, 'binary frames are not part of this protocol');
      return;
    }
    let msg;
    try {
      msg = this.serializer.decode(text);
    } catch (e) {
      this._protocolFailure(text, e instanceof ProtocolError ? e.message : `frame is not JSON: ${e.message}`);
      return;
    }
    this.hub.recorder.frame({ connection: this.id, playerId: this.player.id, direction: 'in', text, message: msg });
    this._dispatch(msg);
  }

  // A frame the protocol cannot carry ends the socket, as the channel server itself would.
  _protocolFailure(text, reason) {
    this.hub.recorder.frame({ connection: this.id, playerId: this.player.id, direction: 'in', text, error: reason });
    this.hub.log(`socket ${this.id}: ${reason}; closing`);
    this.ws.close(1007, reason.slice(0, 120));
  }

  _dispatch(msg) {
    if (msg.topic === 'phoenix') {
      if (msg.event === 'heartbeat') this._reply(msg, 'ok', {});
      else this._reply(msg, 'error', { reason: 'unknown event' });
      return;
    }
    if (msg.event === 'phx_join') {
      if (msg.topic !== CONTROL_TOPIC) {
        this._reply(msg, 'error', { reason: 'unmatched topic' });
        return;
      }
      if (this.controlJoinRef !== null) {
        // A second join replaces the first channel, which is told it closed.
        this.send({ joinRef: this.controlJoinRef, ref: null, topic: CONTROL_TOPIC, event: 'phx_close', payload: {} });
      }
      this.controlJoinRef = msg.joinRef ?? msg.ref;
      this._reply(msg, 'ok', {});
      return;
    }
    if (msg.topic !== CONTROL_TOPIC || this.controlJoinRef === null) {
      this._reply(msg, 'error', { reason: 'unmatched topic' });
      return;
    }
    switch (msg.event) {
      case 'doc': this._onDoc(msg); break;
      case 'unsubscribe': this._onUnsubscribe(msg); break;
      case CONTROL_TOPIC: this._onAcknowledgement(msg); break;
      case 'phx_leave':
        this._reply(msg, 'ok', {});
        this.send({ joinRef: this.controlJoinRef, ref: null, topic: CONTROL_TOPIC, event: 'phx_close', payload: {} });
        this.controlJoinRef = null;
        this.subscriptions.clear();
        break;
      default:
        this._reply(msg, 'error', { reason: `unknown event "${msg.event}"` });
    }
  }

  _onDoc(msg) {
    const payload = msg.payload;
    if (!payload || typeof payload !== 'object' || typeof payload.query !== 'string') {
      this._reply(msg, 'error', { errors: [{ message: 'a "doc" push needs a text "query"', code: 400, details: { code: 'invalid_document' } }] });
      return;
    }
    const prepared = prepare(this.hub.schema, payload.query);
    if (prepared.errors) {
      this._reply(msg, 'error', { errors: prepared.errors });
      return;
    }
    if (prepared.operation.operation !== 'subscription') {
      this._reply(msg, 'error', { errors: [{ message: 'only subscription documents are pushed on the control topic', code: 400, details: { code: 'invalid_document' } }] });
      return;
    }
    const field = prepared.rootFields[0];
    const id = DOC_TOPIC_PREFIX + crypto.createHash('sha256').update(`${this.player.id}\n${payload.query}`).digest('hex').slice(0, 24);
    this.subscriptions.set(id, { field, prepared, query: payload.query });
    this._reply(msg, 'ok', { subscriptionId: id });
    for (const entry of this.hub.state.unconfirmedEvents(this.player, field)) this.deliver(entry, id);
  }

  _onUnsubscribe(msg) {
    const id = msg.payload && msg.payload.subscriptionId;
    if (typeof id !== 'string' || !this.subscriptions.has(id)) {
      this._reply(msg, 'error', { reason: 'unknown subscription' });
      return;
    }
    this.subscriptions.delete(id);
    this._reply(msg, 'ok', {});
  }

  _onAcknowledgement(msg) {
    const p = msg.payload;
    const valid = p && typeof p === 'object' && p.event === 'confirmed' && typeof p.name === 'string'
      && (typeof p.eventUuid === 'string' || p.eventUuid === null);
    const matched = valid ? this.hub.state.confirm(this.player, p.name, p.eventUuid) : false;
    this.hub.recorder.ack({
      connection: this.id, playerId: this.player.id, payload: p, valid, matched,
    });
    if (!valid) {
      this._reply(msg, 'error', { reason: 'an acknowledgement is {"event": "confirmed", "name", "eventUuid"}' });
      return;
    }
    this._reply(msg, 'ok', {});
  }

  /** Sends one pushed event to every subscription of its field (or to one subscription id). */
  deliver(entry, onlyId = null) {
    for (const [id, sub] of this.subscriptions) {
      if (sub.field !== entry.field || (onlyId && id !== onlyId)) continue;
      const result = execute({
        schema: this.hub.schema,
        document: sub.prepared.document,
        rootValue: { [entry.field]: socketEventView(entry.event) },
        contextValue: { state: this.hub.state, player: this.player },
      });
      const out = { data: result.data ?? null };
      if (result.errors && result.errors.length) out.errors = result.errors.map((e) => ({ message: e.message }));
      if (this.send({
        joinRef: null, ref: null, topic: id, event: 'subscription:data', payload: { result: out, subscriptionId: id },
      })) {
        entry.deliveries += 1;
      }
    }
  }

  _onClose(code, reason) {
    if (this._idleTimer) clearTimeout(this._idleTimer);
    this.hub._connections.delete(this);
    this.hub.log(`socket ${this.id} closed (${code} ${reason})`);
  }
}

class SocketHub {
  constructor({
    schema, state, faults, recorder, idleMs, log,
  }) {
    this.schema = schema;
    this.state = state;
    this.faults = faults;
    this.recorder = recorder;
    this.idleMs = idleMs;
    this.log = log;
    this._nextConnectionId = 1;
    this._connections = new Set();
    this._stalled = new Set();
    this.wss = new WebSocketServer({ noServer: true, maxPayload: 1 << 20 });
    state.on('event', (player, entry) => {
      this.recorder.event({ playerId: player.id, field: entry.field, eventUuid: entry.event.eventUuid });
      for (const c of this._connections) if (c.player === player) c.deliver(entry);
    });
  }

  connections(playerId = null) {
    return [...this._connections].filter((c) => playerId === null || c.player.id === playerId);
  }

  /** Handles an HTTP upgrade on the socket path; refuses it without a valid access key. */
  handleUpgrade(req, socket, head, url) {
    const refuse = (status, text) => {
      this.recorder.socketAttempt({ url: req.url, status, reason: text });
      socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    };
    const vsn = url.searchParams.get('vsn') ?? '1.0.0';
    if (!VERSIONS[vsn]) { refuse(400, 'Bad Request'); return; }
    const fault = this.faults.take('refuseSocket');
    if (fault) { refuse(fault.status, 'Refused'); return; }
    const stall = this.faults.take('stallSocket');
    if (stall) {
      // Neither upgraded nor refused: the connection is dropped after holdMs (or when the client gives up).
      this.recorder.socketAttempt({ url: req.url, status: null, reason: 'stalled' });
      const timer = setTimeout(() => socket.destroy(), stall.holdMs);
      timer.unref();
      socket.on('close', () => clearTimeout(timer));
      this._stalled.add(socket);
      socket.on('close', () => this._stalled.delete(socket));
      return;
    }
    const player = this.state.playerByAccessKey(url.searchParams.get('access_key') ?? '');
    if (!player) { refuse(403, 'Forbidden'); return; }
    this.wss.handleUpgrade(req, socket, head, (ws) => {
      const connection = new SocketConnection(this, ws, player, vsn);
      this._connections.add(connection);
      this.recorder.socketAttempt({ url: req.url, status: 101, connection: connection.id, playerId: player.id });
    });
  }

  /** Closes sockets: "close" sends a close frame, "drop" cuts the connection without one. */
  closeAll({ mode = 'close', code = 1001, reason = 'closed by the server', playerId = null } = {}) {
    let n = 0;
    for (const c of this.connections(playerId)) {
      if (mode === 'drop') c.ws.terminate();
      else c.ws.close(code, reason);
      n += 1;
    }
    return n;
  }

  shutdown() {
    for (const c of this._connections) c.ws.terminate();
    for (const s of this._stalled) s.destroy();
    this.wss.close();
  }
}

module.exports = {
  SocketHub, CONTROL_TOPIC, DOC_TOPIC_PREFIX, serializers,
};
