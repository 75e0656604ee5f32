'use strict';
// The control API for tests, under /__control/ on the same port (loopback only): grant rewards,
// push events, drive timers, break the connection in bounded ways, and read what was received.

const { ControlError, boundedInt } = require('./faults');
const { validateEndpointOverride, validateLocalizationOverride } = require('./files');
const { fullBalance, BALANCE_COUNTERS } = require('./state');
const { readBody, decodeUtf8, send, isLoopback } = require('./http');
const { parseDateTimeText } = require('./schema');
const { scheduleRoutes } = require('./schedule');
const { wheelRoutes } = require('./wheels');
const { boardRoutes, clearScriptedBoards } = require('./boards');

const PREFIX = '/__control/';

class NotFound extends Error {}

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

function parseTime(value, name) {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string') {
    const d = parseDateTimeText(value);
    if (d) return d.getTime();
  }
  throw new ControlError(`${name} must be an ISO 8601 date-time or milliseconds since the epoch`);
}

function describePlayer(p) {
  return {
    id: p.id,
    accessKey: p.accessKey,
    deviceId: p.deviceId,
    device: p.device ?? null,
    nickname: p.nickname,
    email: p.email,
    timezoneOffset: p.timezoneOffset,
    balance: p.balance,
    rewards: p.rewards,
    timers: Object.values(p.timers).map((t) => ({ ...t, finishAt: new Date(t.finishAt).toISOString() })),
    inboxMessages: p.inboxMessages,
    actionTransactions: p.actionTransactions,
    purchasesCount: p.purchasesCount,
    friends: [...(p.friends || new Map())].map(([id, f]) => ({ id, provider: f.provider, nextGiftTime: f.nextGiftTime == null ? null : new Date(f.nextGiftTime).toISOString() })),
    authSystems: p.authSystems || [],
    ftueKeys: [...(p.ftueKeys || [])],
    spendReplies: p.spendReplies || [],
    hashes: [...p.hashes.values()].map((h) => ({ ...h, issuedAt: new Date(h.issuedAt).toISOString() })),
    unconfirmedEvents: [...p.outbox.values()].map((e) => ({ field: e.field, eventUuid: e.event.eventUuid, deliveries: e.deliveries })),
  };
}

class ControlApi {
  constructor({
    schema, state, faults, recorder, hub, endpointOverride, localizationOverride, scoreKey, log,
  }) {
    this.schema = schema;
    this.state = state;
    this.faults = faults;
    this.recorder = recorder;
    this.hub = hub;
    this.endpointOverride = endpointOverride;
    this.localizationOverride = localizationOverride;
    this.scoreKey = scoreKey;
    this.log = log;
    this.subscriptionFields = Object.keys(schema.getSubscriptionType().getFields());
    this.routes = {
      'GET requests': (b, q) => ({ requests: this.recorder.since('requests', q.since) }),
      'GET acks': (b, q) => ({ acks: this.recorder.since('acks', q.since) }),
      'GET events': (b, q) => ({ events: this.recorder.since('events', q.since) }),
      'GET frames': (b, q) => ({ frames: this.recorder.since('frames', q.since) }),
      'GET socket-attempts': (b, q) => ({ socketAttempts: this.recorder.since('socketAttempts', q.since) }),
      'GET files': (b, q) => ({ files: this.recorder.since('files', q.since) }),
      'GET sockets': () => ({ sockets: this.hub.connections().map((c) => c.describe()) }),
      'GET players': () => ({ players: [...this.state.players.values()].map(describePlayer) }),
      // Every score updateRecord took, as decrypted, with the challenge it went to.
      'GET scores': () => ({
        scores: this.state.challenges.flatMap((c) => c.scores.map((s) => ({ challengeId: c.id, type: c.type, ...s }))),
      }),
      'GET faults': () => ({ faults: this.faults.list(), endpointFile: this.endpointOverride.describe(), localization: this.localizationOverride.describe() }),
      'DELETE faults': () => { this.faults.clear(); this.endpointOverride.clear(); this.localizationOverride.clear(); return {}; },
      'GET score-key': () => ({ scoreKey: this.scoreKey.toString('base64') }),
      'POST reset': (b) => this._reset(b),
      'POST reward': (b) => this._reward(b),
      'POST push': (b) => this._push(b),
      'POST timer': (b) => this._timer(b),
      'POST clock': (b) => this._advanceClock(b),
      'GET clock': () => this._clockView(),
      'POST player': (b) => this._seedPlayer(b),
      'POST leaderboard': (b) => this._seedLeaderboard(b),
      'POST socket-frame': (b) => this._socketFrame(b),
      'POST close-sockets': (b) => this._closeSockets(b),
      'POST refuse-sockets': (b) => ({ fault: this.faults.addSocketRefusal(b) }),
      'POST stall-sockets': (b) => ({ fault: this.faults.addSocketStall(b) }),
      'POST fail': (b) => ({ fault: this.faults.addFailure(b) }),
      'POST delay': (b) => ({ fault: this.faults.addDelay(b) }),
      'POST endpoint-file': (b) => ({ endpointFile: this.endpointOverride.set(b, validateEndpointOverride) }),
      'POST localization': (b) => ({ localization: this.localizationOverride.set(b, validateLocalizationOverride) }),
      ...scheduleRoutes(this.state),
      ...wheelRoutes(this.state),
      ...boardRoutes(this.state),
    };
  }

  matches(url) { return url.pathname.startsWith(PREFIX); }

  async handle(req, res, url) {
    try {
      if (!isLoopback(req.socket.remoteAddress)) {
        send(res, 403, { error: 'the control API answers loopback clients only' });
        return;
      }
      const route = this.routes[`${req.method} ${url.pathname.slice(PREFIX.length)}`];
      if (!route) throw new NotFound(`no control route ${req.method} ${url.pathname}`);
      let body = {};
      if (req.method === 'POST') {
        const text = decodeUtf8(await readBody(req, 1 << 20)).trim();
        if (text) {
          try {
            body = JSON.parse(text);
          } catch (e) {
            throw new ControlError(`the body is not JSON: ${e.message}`);
          }
          if (!isObject(body)) throw new ControlError('the body must be a JSON object');
        }
      }
      const query = {};
      const since = url.searchParams.get('since');
      query.since = since === null ? 0 : Number(since);
      if (!Number.isInteger(query.since) || query.since < 0) throw new ControlError('since must be a sequence number');
      send(res, 200, { ok: true, ...route(body, query) });
    } catch (e) {
      if (e instanceof ControlError) send(res, 400, { ok: false, error: e.message });
      else if (e instanceof NotFound) send(res, 404, { ok: false, error: e.message });
      else if (e && e.status) send(res, e.status, { ok: false, error: e.message });
      else {
        this.log(`control failure: ${e.stack || e}`);
        send(res, 500, { ok: false, error: String(e.message || e) });
      }
    }
  }

  _player(body) {
    let p = null;
    if (body.playerId !== undefined) {
      if (!Number.isInteger(body.playerId)) throw new ControlError('playerId must be an integer');
      p = this.state.playerById(body.playerId);
    } else if (body.accessKey !== undefined) {
      p = this.state.playerByAccessKey(String(body.accessKey));
    } else {
      p = this.state.lastPlayer;
    }
    if (!p) throw new NotFound('no such player (log in first, or name playerId or accessKey)');
    return p;
  }

  _balance(value, name) {
    if (value === undefined) return {};
    if (!isObject(value)) throw new ControlError(`${name} must be an object of balance counters`);
    try {
      return fullBalance(value);
    } catch (e) {
      throw new ControlError(`${name}: ${e.message}`);
    }
  }

  _reset(body) {
    this.faults.clear();
    this.faults.dropHeld();
    this.endpointOverride.clear();
    this.localizationOverride.clear();
    this.recorder.clear();
    this.state.scheduleScript = null;
    clearScriptedBoards(this.state);
    if (body.state) {
      this.hub.closeAll({ mode: 'drop' });
      this.state.reset();
    }
    return {};
  }

  _reward(body) {
    const player = this._player(body);
    if (typeof body.source !== 'string' || !body.source) throw new ControlError('source must be a reward source name, e.g. "manual"');
    const reward = this.state.grantReward(player, {
      balance: this._balance(body.balance, 'balance'),
      source: body.source,
      sourceData: body.sourceData ?? null,
      type: typeof body.type === 'string' ? body.type : 'balance',
    });
    return { reward };
  }

  // A raw event on any subscription field: the caller writes the SocketEvent members.
  _push(body) {
    const player = this._player(body);
    if (!this.subscriptionFields.includes(body.field)) {
      throw new ControlError(`field must be one of ${this.subscriptionFields.join(', ')}`);
    }
    const e = body.event ?? {};
    if (!isObject(e)) throw new ControlError('event must be an object of SocketEvent members');
    if (e.eventUuid !== undefined && typeof e.eventUuid !== 'string') throw new ControlError('eventUuid must be a text');
    let reward = null;
    if (e.reward != null) {
      if (!isObject(e.reward)) throw new ControlError('event.reward must be an object');
      reward = {
        id: e.reward.id ?? null,
        balance: this._balance(e.reward.balance ?? {}, 'event.reward.balance'),
        source: e.reward.source ?? null,
        sourceData: e.reward.sourceData ?? null,
        status: e.reward.status ?? 'new',
        type: e.reward.type ?? null,
      };
    }
    let timer = null;
    if (e.timer != null) {
      if (!isObject(e.timer)) throw new ControlError('event.timer must be an object');
      timer = {
        id: e.timer.id ?? null,
        type: e.timer.type ?? null,
        finishAt: e.timer.finishAt == null ? null : parseTime(e.timer.finishAt, 'event.timer.finishAt'),
      };
    }
    const entry = this.state.pushEvent(player, body.field, {
      eventUuid: e.eventUuid, data: e.data ?? null, reward, timer,
    });
    return { eventUuid: entry.event.eventUuid, deliveries: entry.deliveries };
  }

  // Seeds a player's state: balance (replaced), nickname, email, avatar, rewards, inbox messages,
  // friends (player ids), auth systems.
  _seedPlayer(body) {
    const player = this._player(body);
    if (body.balance !== undefined) player.balance = this._balance(body.balance, 'balance');
    for (const name of ['nickname', 'email', 'avatar']) {
      if (body[name] !== undefined) {
        if (body[name] !== null && typeof body[name] !== 'string') throw new ControlError(`${name} must be a text or null`);
        player[name] = body[name];
      }
    }
    const list = (name) => {
      if (body[name] === undefined) return [];
      if (!Array.isArray(body[name])) throw new ControlError(`${name} must be a list`);
      return body[name];
    };
    for (const r of list('rewards')) {
      if (!isObject(r)) throw new ControlError('rewards must be objects');
      this.state._addReward(player, { ...r, balance: this._balance(r.balance ?? {}, 'rewards[].balance') });
    }
    for (const m of list('inboxMessages')) {
      if (!isObject(m) || typeof m.name !== 'string') throw new ControlError('inboxMessages need a name');
      player.inboxMessages.push({
        id: this.state._id('inbox'), userId: player.id, name: m.name, status: m.status ?? 'new', uniqKey: m.uniqKey ?? `${m.name}-${player.inboxMessages.length + 1}`, data: m.data ?? {},
      });
    }
    for (const f of list('friends')) {
      const id = isObject(f) ? f.id : f;
      if (!Number.isInteger(id) || !this.state.playerById(id)) throw new ControlError(`friend ${id} is no player`);
      this.state.addFriends(player, [String(id)], isObject(f) && f.provider ? f.provider : 'SOCIAL_SDK');
      if (isObject(f) && f.nextGiftTime != null) {
        this.state._friendList(player).get(id).nextGiftTime = parseTime(f.nextGiftTime, 'friends[].nextGiftTime');
      }
    }
    for (const r of list('spendReplies')) {
      if (!isObject(r)) throw new ControlError('spendReplies must be objects of reply members');
      if (!player.spendReplies) player.spendReplies = [];
      player.spendReplies.push(structuredClone(r));
    }
    for (const a of list('authSystems')) {
      if (!isObject(a) || typeof a.type !== 'string') throw new ControlError('authSystems need a type');
      this.state.addAuthSystem(player, a);
    }
    return { player: describePlayer(player) };
  }

  // Replaces the standing rows of a challenge's leaderboards (the seed's bots by default).
  _seedLeaderboard(body) {
    const challenge = this.state.challenges.find((c) => c.id === body.challengeId || (body.type && c.type === body.type));
    if (!challenge) throw new ControlError('name a challenge by challengeId or type');
    if (!Array.isArray(body.rows)) throw new ControlError('rows must be a list of {id, nickname, totalPoints, maxPoints}');
    challenge.standing = body.rows.map((r) => {
      if (!isObject(r) || !Number.isInteger(r.id) || !Number.isInteger(r.totalPoints)) throw new ControlError('a row needs an integer id and totalPoints');
      return { id: r.id, nickname: r.nickname ?? null, avatar: r.avatar ?? null, totalPoints: r.totalPoints, maxPoints: r.maxPoints ?? r.totalPoints };
    });
    return { challengeId: challenge.id, rows: challenge.standing.length };
  }

  _timer(body) {
    const player = this._player(body);
    let finishAt;
    if (body.inSeconds !== undefined) {
      if (typeof body.inSeconds !== 'number' || !Number.isFinite(body.inSeconds)) throw new ControlError('inSeconds must be a number');
      finishAt = this.state.now() + Math.round(body.inSeconds * 1000);
    } else {
      finishAt = parseTime(body.finishAt, 'finishAt');
    }
    if (body.push !== undefined && typeof body.push !== 'boolean') throw new ControlError('push must be a boolean');
    const timer = this.state.setTimer(player, body.type, finishAt, body.push ?? true);
    return { timer: { ...timer, finishAt: new Date(timer.finishAt).toISOString() } };
  }

  _advanceClock(body) {
    if (typeof body.advanceSeconds !== 'number' || !Number.isFinite(body.advanceSeconds) || body.advanceSeconds < 0) {
      throw new ControlError('advanceSeconds must be a number of seconds, 0 or more');
    }
    this.state.advanceClock(body.advanceSeconds * 1000);
    return this._clockView();
  }

  _clockView() {
    return { now: new Date(this.state.now()).toISOString(), offsetMs: this.state.clockOffsetMs };
  }

  _socketFrame(body) {
    const playerId = body.playerId ?? null;
    const connections = this.hub.connections(playerId);
    let sent = 0;
    for (const c of connections) {
      if (typeof body.text === 'string') {
        if (c.sendText(body.text)) sent += 1;
      } else if (isObject(body.message) && typeof body.message.topic === 'string' && typeof body.message.event === 'string') {
        const m = body.message;
        c.send({
          joinRef: m.joinRef ?? null, ref: m.ref ?? null, topic: m.topic, event: m.event, payload: m.payload ?? {},
        });
        sent += 1;
      } else {
        throw new ControlError('give "text" (sent as it is) or "message" {topic, event, payload, ref, joinRef}');
      }
    }
    return { sent };
  }

  _closeSockets(body) {
    const mode = body.mode ?? 'close';
    if (!['close', 'drop'].includes(mode)) throw new ControlError('mode must be close or drop');
    const code = boundedInt(body.code, 'code', { min: 1000, max: 4999, fallback: 1001 });
    if ([1004, 1005, 1006, 1015].includes(code) || (code > 1014 && code < 3000)) throw new ControlError(`${code} cannot be sent in a close frame`);
    const closed = this.hub.closeAll({
      mode, code, reason: typeof body.reason === 'string' ? body.reason : 'closed by the server', playerId: body.playerId ?? null,
    });
    return { closed };
  }
}

module.exports = { ControlApi, BALANCE_COUNTERS };
