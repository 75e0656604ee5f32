'use strict';
// The game's state as the server keeps it: shared game data from the seed file and one record
// per player (account, balance, rewards, timers, inbox, spends and their single-use hashes,
// scores, and the events pushed to the player that wait for the client's acknowledgement).

const { EventEmitter } = require('node:events');
const { ServerError } = require('./errors');
const accounts = require('./accounts');
const { TokenSource } = require('./tokens');
const { decryptScore } = require('./score');
const { prizeCounter } = require('./roulette');
const { takeForcedLot } = require('./wheels');
const { scriptedSchedule } = require('./schedule');
const { scriptedLeaderboard } = require('./boards');
const shop = require('./shop');

const BALANCE_COUNTERS = [
  'citySmashNukeBlast0', 'citySmashNukeBlast1', 'citySmashPierce0', 'citySmashPierce1',
  'citySmashSplit0', 'citySmashSplit1', 'citySmashStoneSkin0', 'citySmashStoneSkin1',
  'cutTimer', 'friendGift', 'spin', 'ticket', 'trainingTicket',
  'trayGameGoldenGift0', 'trayGameGoldenGift1', 'trayGameInvulnerability0', 'trayGameInvulnerability1',
  'trayGameLongTale0', 'trayGameLongTale1', 'trayGamePowerWave0', 'trayGamePowerWave1',
  'trommelGameDoubleScore0', 'trommelGameDoubleScore1', 'trommelGameDoubleStream0', 'trommelGameDoubleStream1',
  'trommelGameForceWave0', 'trommelGameForceWave1', 'trommelGameTimeSlow0', 'trommelGameTimeSlow1',
  'universalDoubleScore', 'universalInvulnerability', 'universalTimeSlow',
];

// Timer kinds: the wire enumeration, the text the client matches against its own kind names
// (ignoring case), and the kind name carried in a timer reward's source data.
const TIMER_KINDS = {
  TICKET: { key: 'ticket', rewardType: 'ticket' },
  FRIEND_GIFT: { key: 'friendGift', rewardType: 'friend_gift' },
};
const TIMER_KEYS = Object.values(TIMER_KINDS).map((k) => k.key);

// A client computes a timer's end from its own clock; a collect that arrives this early still counts.
const TIMER_COLLECT_TOLERANCE_MS = 2000;

const WHEELS = ['ads', 'premium'];
// A friend holding this many unopened gifts is sent no more until they open some.
const UNOPENED_GIFTS_LIMIT = 5;

function fullBalance(partial = {}) {
  const balance = {};
  for (const name of BALANCE_COUNTERS) {
    const v = partial[name] ?? 0;
    if (!Number.isInteger(v)) throw new Error(`balance counter ${name} must be an integer`);
    balance[name] = v;
  }
  for (const name of Object.keys(partial)) {
    if (!BALANCE_COUNTERS.includes(name)) throw new Error(`unknown balance counter ${name}`);
  }
  return balance;
}

function pad2(n) { return String(n).padStart(2, '0'); }

function formatPeriodTime(ms) {
  const d = new Date(ms);
  return `${d.getUTCFullYear()}-${pad2(d.getUTCMonth() + 1)}-${pad2(d.getUTCDate())} ${pad2(d.getUTCHours())}:${pad2(d.getUTCMinutes())}`;
}

/**
 * The current period of a challenge, worked out exactly as the client does: the start point is a
 * local time of a zone utcOffset hours from server time, periods are `duration` minutes long.
 */
function challengePeriod(challenge, nowMs) {
  const start = Date.parse(challenge.startPoint);
  const offsetMs = challenge.utcOffset * 3600000;
  const elapsedMinutes = (nowMs + offsetMs - start) / 60000;
  const n = Math.trunc(elapsedMinutes / challenge.duration);
  const startTime = start + n * challenge.duration * 60000 - offsetMs;
  const endTime = startTime + challenge.duration * 60000;
  return { startTime, endTime, key: `${formatPeriodTime(startTime)}/${formatPeriodTime(endTime)}` };
}

function paginate(list, limit, offset) {
  if (limit != null && limit < 0) throw new ServerError(400, 'limit must not be negative', { code: 'invalid_argument', argument: 'limit' });
  if (offset != null && offset < 0) throw new ServerError(400, 'offset must not be negative', { code: 'invalid_argument', argument: 'offset' });
  const from = offset ?? 0;
  return limit == null ? list.slice(from) : list.slice(from, from + limit);
}

class GameState extends EventEmitter {
  /**
   * @param {object} options
   * @param {object} options.seed parsed seed file
   * @param {string|number} [options.seedValue] makes keys, hashes and event ids reproducible
   * @param {() => number} [options.clock] milliseconds since the epoch
   * @param {Buffer} options.scoreKey the 32-byte key of the score upload
   */
  constructor({ seed, seedValue = 'local', clock = () => Date.now(), scoreKey }) {
    super();
    this.seed = seed;
    this.clock = clock;
    this.scoreKey = scoreKey;
    this.seedValue = seedValue;
    this._validateSeed();
    this.reset();
  }

  _validateSeed() {
    const s = this.seed;
    for (const member of ['player', 'configuration', 'minigames', 'challenges', 'shopItems', 'nicknames', 'timerDurations', 'timerRewards']) {
      if (!s || s[member] === undefined) throw new Error(`seed lacks "${member}"`);
    }
    fullBalance(s.player.balance);
    for (const r of s.player.rewards) fullBalance(r.balance);
    for (const key of TIMER_KEYS) {
      if (!(s.timerDurations[key] > 0)) throw new Error(`seed lacks a positive timerDurations.${key}`);
      fullBalance(s.timerRewards[key]);
    }
  }

  /**
   * Forgets every player; the shared game data comes back from the seed, and the keys, hashes and
   * draws start their sequences again, so that a test's draws do not depend on the tests before it.
   */
  reset() {
    this.tokens = new TokenSource(this.seedValue);
    this.players = new Map();
    this._byAccessKey = new Map();
    this._byDeviceId = new Map();
    this._ids = { player: 1000, reward: 0, timer: 0, inbox: 0, authSystem: 0 };
    this.smartLinks = new Map();
    this.adEvents = new Set();
    this.transactions = new Set();
    this.lastPlayer = null;
    this.clockOffsetMs = 0;
    const s = this.seed;
    this.configuration = structuredClone(s.configuration);
    this.minigames = structuredClone(s.minigames);
    this.challenges = s.challenges.map((c) => ({ ...structuredClone(c), scores: [] }));
    this.shopItems = structuredClone(s.shopItems);
    this.bots = structuredClone(s.leaderboardBots || []);
    this.nicknames = this._buildNicknames(s.nicknames);
  }

  _buildNicknames({ poolSize, words, availableSince }) {
    const pool = [];
    for (let i = 0; i < poolSize; i++) {
      const round = Math.floor(i / words.length);
      pool.push({ id: i + 1, value: words[i % words.length] + (round ? String(round) : ''), availableSince });
    }
    return pool;
  }

  /** The game's clock: the server's clock plus what the control API hurried it on by. */
  now() { return this.clock() + this.clockOffsetMs; }

  /** Moves the game's clock on, so timers run out (and hashes, periods and the current time move) at once. */
  advanceClock(ms) {
    if (!Number.isFinite(ms) || ms < 0) throw new ServerError(400, 'the clock only moves on', { code: 'invalid_argument' });
    this.clockOffsetMs += Math.round(ms);
    return this.now();
  }

  _id(kind) { this._ids[kind] += 1; return this._ids[kind]; }

  // ------------------------------------------------------------ players

  playerByAccessKey(key) { return this._byAccessKey.get(key) || null; }

  playerById(id) { return this.players.get(id) || null; }

  /** Finds the player of a device or creates one from the seed's template. */
  login(device) {
    if (!device || typeof device !== 'object' || Array.isArray(device)
        || typeof device.deviceId !== 'string' || device.deviceId.length === 0) {
      throw new ServerError(400, 'device must be a JSON object with a non-empty "deviceId"', { code: 'invalid_device' });
    }
    let player = this._byDeviceId.get(device.deviceId);
    const now = this.now();
    if (!player) {
      player = this._createPlayer(device, now);
      this._byDeviceId.set(device.deviceId, player);
    }
    player.device = device;
    player.lastVisitAt = now;
    this.lastPlayer = player;
    return player;
  }

  _createPlayer(device, now) {
    const t = this.seed.player;
    const id = this._id('player');
    const player = {
      id,
      accessKey: this.tokens.next('access-key', 24),
      deviceId: device.deviceId,
      device,
      nickname: null,
      email: null,
      avatar: t.avatar ?? null,
      locale: t.locale ?? null,
      timezoneOffset: t.timezoneOffset ?? 0,
      configurationId: this.configuration.id,
      insertedAt: now,
      updatedAt: now,
      lastVisitAt: now,
      purchasesCount: 0,
      balance: fullBalance(t.balance),
      rewards: [],
      timers: {},
      inboxMessages: [],
      actionTransactions: [],
      hashes: new Map(),
      outbox: new Map(),
    };
    for (const r of t.rewards) this._addReward(player, r);
    for (const timer of t.timers) {
      if (!TIMER_KEYS.includes(timer.type)) throw new Error(`seed timer of unknown type ${timer.type}`);
      player.timers[timer.type] = { id: this._id('timer'), type: timer.type, finishAt: now + timer.finishInSeconds * 1000 };
    }
    for (const m of t.inboxMessages) {
      player.inboxMessages.push({ id: this._id('inbox'), userId: id, name: m.name, status: m.status, uniqKey: m.uniqKey, data: structuredClone(m.data) });
    }
    for (const a of t.actionTransactions) player.actionTransactions.push(structuredClone(a));
    this.players.set(id, player);
    this._byAccessKey.set(player.accessKey, player);
    return player;
  }

  updateUser(player, id, changes) {
    if (id != null && id !== player.id) {
      throw new ServerError(403, 'a player can only update their own account', { code: 'forbidden', id });
    }
    if (changes) {
      if (changes.nickname != null) {
        if (changes.nickname.length > 64) throw new ServerError(400, 'nickname is longer than 64 characters', { code: 'invalid_nickname' });
        player.nickname = changes.nickname;
      }
      if (changes.email != null) {
        if (!/^[^@\s]+@[^@\s]+$/.test(changes.email)) throw new ServerError(400, 'email is not an e-mail address', { code: 'invalid_email' });
        player.email = changes.email;
      }
      if (changes.timezoneOffset != null) {
        if (changes.timezoneOffset < -14 || changes.timezoneOffset > 14) {
          throw new ServerError(400, 'timezoneOffset must lie between -14 and 14 hours', { code: 'invalid_timezone_offset' });
        }
        player.timezoneOffset = changes.timezoneOffset;
      }
      if (changes.avatar != null) player.avatar = changes.avatar;
      if (changes.locale != null) player.locale = changes.locale;
    }
    player.updatedAt = this.now();
    return player;
  }

  // ------------------------------------------------------------ rewards

  _addReward(player, { balance, source, sourceData = null, type = 'balance' }) {
    if (typeof source !== 'string' || source.length === 0) throw new ServerError(400, 'a reward needs a source', { code: 'invalid_reward' });
    const reward = {
      id: this._id('reward'),
      balance: fullBalance(balance || {}),
      source,
      sourceData: sourceData === undefined ? null : structuredClone(sourceData),
      status: 'new',
      type,
    };
    player.rewards.push(reward);
    return reward;
  }

  /** Grants a reward and pushes it on the player's "newReward" subscription. */
  grantReward(player, options) {
    let reward;
    try {
      reward = this._addReward(player, options);
    } catch (e) {
      if (e instanceof ServerError) throw e;
      throw new ServerError(400, e.message, { code: 'invalid_reward' });
    }
    this.pushEvent(player, 'newReward', { data: { rewardId: reward.id }, reward });
    return reward;
  }

  uncollectedRewards(player) { return player.rewards.filter((r) => r.status === 'new'); }

  collectReward(player, id) {
    const reward = player.rewards.find((r) => r.id === id);
    if (!reward) throw new ServerError(404, `no reward ${id} for this player`, { code: 'not_found', id });
    if (reward.status !== 'new') throw new ServerError(409, `reward ${id} is already collected`, { code: 'already_collected', id });
    reward.status = 'collected';
    for (const name of BALANCE_COUNTERS) player.balance[name] += reward.balance[name];
    return reward;
  }

  // ------------------------------------------------------------ spends and hashes

  /**
   * Takes the set counters from the balance, all or nothing, and answers the single-use hashes
   * of the spent tickets, training tickets and spins.
   */
  reduceBalance(player, params) {
    const spend = Object.entries(params || {}).filter(([, v]) => v !== null && v !== undefined);
    for (const [name, amount] of spend) {
      if (amount < 0) throw new ServerError(400, `cannot spend a negative amount of ${name}`, { code: 'negative_amount', resource: name });
    }
    for (const [name, amount] of spend) {
      if (player.balance[name] < amount) {
        throw new ServerError(400, `not enough ${name}: holds ${player.balance[name]}, asked ${amount}`,
          { code: 'insufficient_balance', resource: name, balance: player.balance[name], requested: amount });
      }
    }
    for (const [name, amount] of spend) player.balance[name] -= amount;

    const amounts = Object.fromEntries(spend);
    const answer = {};
    const now = this.now();
    if (amounts.spin > 0) {
      const entry = this._issueHash(player, 'spin', now);
      player.actionTransactions.push({ resource: 'spin', status: 'new', hash: entry.hash, extra: {} });
      answer.spin = { hash: entry.hash };
    }
    if (amounts.ticket > 0) {
      const entry = this._issueHash(player, 'ticket', now);
      player.actionTransactions.push({ resource: 'ticket', status: 'new', hash: entry.hash, extra: {} });
      answer.ticket = { hash: entry.hash };
    }
    if (amounts.trainingTicket > 0) {
      const wheel = this._wheelForTrainingHash(player);
      const periodKey = this._dailyPeriodKey(now);
      const entry = this._issueHash(player, 'trainingTicket', now, { rouletteType: wheel, periodKey });
      player.actionTransactions.push({
        resource: 'training_ticket', status: 'new', hash: entry.hash, extra: { roulette_type: wheel, periodKey },
      });
      answer.trainingTicket = { hash: entry.hash, roulette_type: wheel, periodKey };
    }
    // A scripted reply (tests): its members replace the issued ones; they are not registered.
    const scripted = player.spendReplies && player.spendReplies.shift();
    if (scripted) Object.assign(answer, structuredClone(scripted));
    return answer;
  }

  // The wheel with fewer unspent boosts gets the new one; the ads wheel first on a tie.
  _wheelForTrainingHash(player) {
    const open = { ads: 0, premium: 0 };
    for (const h of player.hashes.values()) {
      if (h.kind === 'trainingTicket' && !h.usedForSpin) open[h.rouletteType] += 1;
    }
    return open.premium < open.ads ? 'premium' : 'ads';
  }

  _dailyPeriodKey(now) {
    const daily = this.challenges.find((c) => c.type === 'daily');
    return daily ? challengePeriod(daily, now).key : null;
  }

  _issueHash(player, kind, now, extra = {}) {
    const entry = { hash: this.tokens.next(`hash:${kind}`, 16), kind, issuedAt: now, usedForScore: false, usedForSpin: false, ...extra };
    player.hashes.set(entry.hash, entry);
    return entry;
  }

  /**
   * Records a finished game: the hash must be one of the player's ticket (daily challenge) or
   * training-ticket (weekly challenge) hashes not yet used for a score, and the points must
   * decrypt under the score key. Answers the challenge the score went to.
   */
  updateRecord(player, { hash, initializationVector, minigameKey, playedAt, points }) {
    const entry = player.hashes.get(hash);
    if (!entry) throw new ServerError(403, 'the hash was not issued to this player', { code: 'invalid_hash', hash });
    if (entry.kind !== 'ticket' && entry.kind !== 'trainingTicket') {
      throw new ServerError(403, 'the hash does not admit a game', { code: 'invalid_hash', hash });
    }
    if (entry.usedForScore) throw new ServerError(409, 'the hash was already used for a score', { code: 'hash_used', hash });
    const minigame = this.minigames.find((m) => m.key === minigameKey);
    if (!minigame) throw new ServerError(400, `unknown minigame "${minigameKey}"`, { code: 'unknown_minigame', minigameKey });
    const score = decryptScore(this.scoreKey, initializationVector, points);
    const type = entry.kind === 'ticket' ? 'daily' : 'weekly';
    const challenge = this.challenges.find((c) => c.type === type && c.enabled);
    if (!challenge) throw new ServerError(404, `no enabled ${type} challenge takes this score`, { code: 'not_found', type });

    const now = this.now();
    entry.usedForScore = true;
    if (entry.kind === 'ticket') this._markTransaction(player, hash, 'used');
    const at = playedAt ? playedAt.getTime() : now;
    challenge.scores.push({
      userId: player.id, minigameKey, points: score, playedAt: at, periodKey: challengePeriod(challenge, at).key,
    });
    return challenge;
  }

  _markTransaction(player, hash, status) {
    for (const t of player.actionTransactions) if (t.hash === hash) t.status = status;
  }

  /** Leaderboard rows of a challenge period: the seed's standing players and every scorer. */
  leaderboard(challenge, { periodKey, minigameKey, sectors }, viewer) {
    const scripted = scriptedLeaderboard(challenge, sectors);
    if (scripted) return scripted;
    const totals = new Map();
    for (const s of challenge.scores) {
      if (s.periodKey !== periodKey) continue;
      if (minigameKey && s.minigameKey !== minigameKey) continue;
      const t = totals.get(s.userId) || { totalPoints: 0, maxPoints: null };
      t.totalPoints += s.points;
      t.maxPoints = t.maxPoints === null ? s.points : Math.max(t.maxPoints, s.points);
      totals.set(s.userId, t);
    }
    let rows = [];
    for (const bot of challenge.standing || this.bots) {
      rows.push({ id: bot.id, nickname: bot.nickname, avatar: bot.avatar, totalPoints: bot.totalPoints, maxPoints: bot.maxPoints });
    }
    for (const [userId, t] of totals) {
      const p = this.players.get(userId);
      rows.push({ id: userId, nickname: p ? p.nickname : null, avatar: p ? p.avatar : null, ...t });
    }
    rows.sort((a, b) => b.totalPoints - a.totalPoints || a.id - b.id);
    rows = rows.map((r, i) => ({
      avatar: r.avatar, cursors: null, extra: null, id: r.id, maxPoints: r.maxPoints, nickname: r.nickname,
      position: i + 1, shift: 0, totalPoints: r.totalPoints, wonAt: null,
    }));
    // A friends sector keeps the player and the player's friends.
    if (Array.isArray(sectors) && sectors.some((s) => s && s.type === 'FRIENDS')) {
      const friends = viewer ? this._friendList(viewer) : new Map();
      rows = rows.filter((r) => viewer && (r.id === viewer.id || friends.has(r.id)));
    }
    return rows.slice(0, 100);
  }

  // ------------------------------------------------------------ timers

  runningTimers(player) { return TIMER_KEYS.map((k) => player.timers[k]).filter(Boolean); }

  /** Sets a timer's end (control road) and pushes it as a started timer. */
  setTimer(player, key, finishAt, push = true) {
    if (!TIMER_KEYS.includes(key)) throw new ServerError(400, `unknown timer type ${key}`, { code: 'invalid_argument' });
    const timer = player.timers[key] || { id: this._id('timer'), type: key, finishAt };
    timer.finishAt = finishAt;
    player.timers[key] = timer;
    if (push) this.pushEvent(player, 'launchTimer', { data: { timerId: timer.id }, timer });
    return timer;
  }

  /**
   * A finished timer grants its reward (pushed as "newReward") and starts again (pushed as
   * "launchTimer"); answers the new timer. A timer that still runs cannot be collected.
   */
  collectTimer(player, wireType) {
    const kind = TIMER_KINDS[wireType];
    if (!kind) throw new ServerError(400, 'collectTimer needs a timer type', { code: 'invalid_argument', argument: 'type' });
    const now = this.now();
    const current = player.timers[kind.key];
    if (current && current.finishAt - TIMER_COLLECT_TOLERANCE_MS > now) {
      throw new ServerError(409, 'the timer has not finished', { code: 'timer_running', finishAt: new Date(current.finishAt).toISOString() });
    }
    if (current) {
      this.grantReward(player, {
        source: 'free_timer', type: 'timer', balance: this.seed.timerRewards[kind.key], sourceData: { type: kind.rewardType },
      });
    }
    const timer = { id: this._id('timer'), type: kind.key, finishAt: now + this.seed.timerDurations[kind.key] * 1000 };
    player.timers[kind.key] = timer;
    this.pushEvent(player, 'launchTimer', { data: { timerId: timer.id }, timer });
    return timer;
  }

  // ------------------------------------------------------------ friends and social

  _friendList(player) {
    if (!player.friends) player.friends = new Map();
    return player.friends;
  }

  /** Adds friendships both ways; ids are player ids as texts or external ids of auth systems. */
  addFriends(player, ids, provider) {
    const list = Array.isArray(ids) ? ids : [];
    let added = 0;
    for (const raw of list) {
      if (raw == null) continue;
      const other = this._playerByFriendId(String(raw));
      if (!other || other === player) continue;
      for (const [a, b] of [[player, other], [other, player]]) {
        const friends = this._friendList(a);
        if (!friends.has(b.id)) {
          friends.set(b.id, { provider: provider || 'SOCIAL_SDK', nextGiftTime: null });
          if (a === player) added += 1;
        }
      }
    }
    return String(added);
  }

  removeFriends(player, ids) {
    let removed = 0;
    for (const raw of Array.isArray(ids) ? ids : []) {
      if (raw == null) continue;
      const other = this._playerByFriendId(String(raw));
      if (!other) continue;
      if (this._friendList(player).delete(other.id)) removed += 1;
      this._friendList(other).delete(player.id);
    }
    return String(removed);
  }

  _playerByFriendId(text) {
    if (/^\d+$/.test(text)) {
      const byId = this.players.get(Number(text));
      if (byId) return byId;
    }
    for (const p of this.players.values()) {
      if ((p.authSystems || []).some((a) => a.externalId === text)) return p;
    }
    return null;
  }

  friendships(player) {
    return [...this._friendList(player)].map(([id, f]) => ({ friend: this.players.get(id), ...f }));
  }

  /**
   * A gift to a friend: the friend gets a "friend_gift" reward; one gift a day per friend, only
   * while the sender holds a friend gift and the friend has fewer than UNOPENED_GIFTS_LIMIT
   * unopened gifts. The sender's counter is not lowered here: the client spends it afterwards.
   * A refusal's "friendId" detail is the text the gifting list reads the reason from (a JSON
   * object with a "message" when there is no such friend).
   */
  giveGift(player, friendId) {
    const friendship = this._friendList(player).get(friendId);
    const friend = this.players.get(friendId);
    const refuse = (status, message, code, extra = {}) => {
      throw new ServerError(status, message, { code, friendId: `code: ${code}`, friend: friendId, ...extra });
    };
    if (!friendship || !friend) {
      const message = `player ${friendId} is not a friend`;
      throw new ServerError(404, message, { code: 'not_a_friend', friendId: { code: 'not_a_friend', message }, friend: friendId });
    }
    const now = this.now();
    if (friendship.nextGiftTime != null && friendship.nextGiftTime > now) {
      refuse(409, 'a gift to this friend was sent recently', 'cool_down_limit', { nextGiftTime: new Date(friendship.nextGiftTime).toISOString() });
    }
    if (!(player.balance.friendGift > 0)) refuse(409, 'no friend gift left to send', 'no_material');
    const unopened = friend.rewards.filter((r) => r.status === 'new' && r.source === 'friend_gift').length;
    if (unopened >= UNOPENED_GIFTS_LIMIT) refuse(409, 'the friend has too many unopened gifts', 'unopened_rewards_limit');
    this.grantReward(friend, { source: 'friend_gift', type: 'gift', balance: { friendGift: 1 }, sourceData: { friendId: player.id, fromUserId: player.id } });
    friendship.nextGiftTime = now + 86400000;
    return friendship.nextGiftTime;
  }

  giveFtueReward(player, ftueKey) {
    if (typeof ftueKey !== 'string' || !ftueKey) throw new ServerError(400, 'ftueKey is required', { code: 'invalid_argument', ftueKey });
    if (!player.ftueKeys) player.ftueKeys = new Set();
    if (player.ftueKeys.has(ftueKey)) throw new ServerError(409, `the tutorial reward ${ftueKey} was already given`, { code: 'ftue_used', ftueKey });
    player.ftueKeys.add(ftueKey);
    this.grantReward(player, { source: 'ftue', type: 'balance', balance: { ticket: 1 }, sourceData: { ftueKey } });
    return true;
  }

  useReferralLink(player, inviterId) {
    const inviter = /^\d+$/.test(String(inviterId)) ? this.players.get(Number(inviterId)) : null;
    if (!inviter || inviter === player) throw new ServerError(404, 'no such inviter', { code: 'invalid_inviter', inviterId });
    if (player.referredBy != null) throw new ServerError(409, 'a referral link was already used', { code: 'referral_used' });
    player.referredBy = inviter.id;
    this.grantReward(player, { source: 'referral_link', type: 'balance', balance: { ticket: 1 }, sourceData: { inviterId: inviter.id, referralLink: inviter.id } });
    this.grantReward(inviter, { source: 'referral_link_received', type: 'balance', balance: { ticket: 1 }, sourceData: { userId: player.id, referralLinkReceived: player.id } });
    return true;
  }

  /** A smart link grants its reward once per player, at most maxUses times (a negative count: no limit), until it expires. */
  useSmartLink(player, { channelId, uniqKey, expirationDateTime, maxUses, reward }) {
    if (typeof uniqKey !== 'string' || !uniqKey) throw new ServerError(400, 'uniqKey is required', { code: 'invalid_argument' });
    const now = this.now();
    if (expirationDateTime && expirationDateTime.getTime() <= now) throw new ServerError(410, 'the smart link has expired', { code: 'link_expired', uniqKey });
    if (!this.smartLinks) this.smartLinks = new Map();
    const uses = this.smartLinks.get(uniqKey) || new Set();
    if (uses.has(player.id)) throw new ServerError(409, 'the smart link was already used', { code: 'link_used', uniqKey });
    if (maxUses != null && maxUses >= 0 && uses.size >= maxUses) throw new ServerError(409, 'the smart link is used up', { code: 'link_exhausted', uniqKey });
    uses.add(player.id);
    this.smartLinks.set(uniqKey, uses);
    const balance = Object.fromEntries(Object.entries(reward || {}).filter(([, v]) => v != null));
    this.grantReward(player, { source: 'smart_link', type: 'balance', balance, sourceData: { channelId: channelId ?? null, uniqKey } });
    return true;
  }

  // ------------------------------------------------------------ auth systems

  _authSystems(player) {
    if (!player.authSystems) player.authSystems = [];
    return player.authSystems;
  }

  addAuthSystem(player, { type, externalId = null, firebaseId = null, extra = null }) {
    const entry = { id: this._id('authSystem'), type, externalId, firebaseId, extra, userId: player.id };
    this._authSystems(player).push(entry);
    return entry;
  }

  updateAuthSystem(player, id, entity) {
    const entry = this._authSystems(player).find((a) => a.id === id);
    if (!entry) throw new ServerError(404, `no auth system ${id} for this player`, { code: 'not_found', id });
    for (const name of ['externalId', 'firebaseId', 'type', 'extra']) {
      if (entity && entity[name] != null) entry[name] = entity[name];
    }
    return entry;
  }

  /** Answers { player, entry }: the binding and the player holding it (lib/accounts.js). */
  socialConnect(player, extra, type) { return accounts.socialConnect(this, player, extra, type); }

  socialReassign(player, externalId, type) { return accounts.socialReassign(this, player, externalId, type); }

  // ------------------------------------------------------------ inbox

  /** Opens every new message: each one's data.rewards becomes an "inbox" reward of the reply. */
  processInboxMessages(player) {
    const messages = [];
    const rewards = [];
    for (const m of player.inboxMessages) {
      if (m.status !== 'new') continue;
      m.status = 'processed';
      messages.push(m);
      if (m.data && typeof m.data.rewards === 'object' && m.data.rewards) {
        rewards.push(this._addReward(player, { source: 'inbox', type: 'balance', balance: m.data.rewards, sourceData: { inboxMessageId: m.id } }));
      }
    }
    return { inboxMessages: messages, rewards };
  }

  collectInboxMessages(player, ids) {
    const wanted = (Array.isArray(ids) ? ids : []).filter((id) => id != null);
    const out = [];
    for (const id of wanted) {
      const m = player.inboxMessages.find((x) => x.id === id);
      if (!m) throw new ServerError(404, `no inbox message ${id} for this player`, { code: 'not_found', id });
      m.status = 'collected';
      out.push(m);
    }
    return out;
  }

  // ------------------------------------------------------------ roulette and store

  /** The balance a prize grants: its material as a counter ("training_ticket" is trainingTicket). */
  lotBalance(lot) {
    const name = prizeCounter(this.configuration, BALANCE_COUNTERS, lot.material);
    return name ? { [name]: lot.count ?? 1 } : {};
  }

  // A weighted draw among the offered lots, reproducible from the seed.
  _drawLot(wheel, lotIds) {
    const offered = this.rouletteLots(wheel).filter((l) => !Array.isArray(lotIds) || lotIds.length === 0 || lotIds.includes(l.id));
    if (offered.length === 0) throw new ServerError(400, `no lot of the ${wheel} wheel matches`, { code: 'invalid_lots', lotIds });
    const forced = takeForcedLot(this, wheel, offered);
    if (forced) return forced;
    const total = offered.reduce((sum, l) => sum + Math.max(0, l.weight || 0), 0);
    let pick = total > 0 ? parseInt(this.tokens.next(`spin:${wheel}`, 4), 16) % total : 0;
    for (const lot of offered) {
      pick -= Math.max(0, lot.weight || 0);
      if (pick < 0) return lot;
    }
    return offered[0];
  }

  _spendHash(player, hash, kind, field) {
    const entry = hash ? player.hashes.get(hash) : null;
    if (!entry || entry.kind !== kind) throw new ServerError(403, `${field} was not issued to this player`, { code: 'invalid_hash', hash });
    if (entry.usedForSpin) throw new ServerError(409, `${field} was already used`, { code: 'hash_used', hash });
    return entry;
  }

  /** A premium spin: a spin hash from reduceBalance, optionally boosted by a premium training hash. */
  spinRoulette(player, { boostedHash, hash, lotIds }) {
    const spin = this._spendHash(player, hash, 'spin', 'hash');
    let boost = null;
    if (boostedHash) {
      boost = this._spendHash(player, boostedHash, 'trainingTicket', 'boostedHash');
      if (boost.rouletteType !== 'premium') throw new ServerError(403, 'boostedHash belongs to the other wheel', { code: 'invalid_hash', hash: boostedHash });
    }
    const lot = this._drawLot('premium', lotIds);
    spin.usedForSpin = true;
    this._markTransaction(player, hash, 'used');
    if (boost) boost.usedForSpin = true;
    this._grantLot(player, lot, 'premium_roulette', Boolean(boost));
    return lot;
  }

  _grantLot(player, lot, source, boosted) {
    const balance = this.lotBalance(lot);
    if (boosted) for (const k of Object.keys(balance)) balance[k] *= 2;
    return this.grantReward(player, { source, type: 'roulette', balance, sourceData: { id: lot.id, boosted } });
  }

  /** The ad network's server-to-server callback of a watched video: an "ads_roulette" prize. */
  adCallback(params) {
    const eventId = params.event_id;
    if (!eventId) throw new ServerError(400, 'event_id is required', { code: 'invalid_argument' });
    if (!this.adEvents) this.adEvents = new Set();
    if (this.adEvents.has(eventId)) return null;
    const player = /^\d+$/.test(params.custom_user_id || '') ? this.players.get(Number(params.custom_user_id)) : null;
    if (!player) throw new ServerError(404, 'no such user', { code: 'not_found' });
    this.adEvents.add(eventId);
    const lotIds = String(params.custom_lot_ids || '').split(/[^0-9]+/).filter(Boolean).map(Number);
    if (lotIds.length === 0) return null;
    let boosted = false;
    const boostedHash = params.custom_boosted_hash;
    if (boostedHash) {
      const entry = player.hashes.get(boostedHash);
      if (entry && entry.kind === 'trainingTicket' && entry.rouletteType === 'ads' && !entry.usedForSpin) {
        entry.usedForSpin = true;
        boosted = true;
      }
    }
    return this._grantLot(player, this._drawLot('ads', lotIds), 'ads_roulette', boosted);
  }

  /** A store purchase, credited once per transaction (lib/shop.js). */
  buyShopItem(player, args) { return shop.buyShopItem(this, player, args); }

  // ------------------------------------------------------------ shared data

  scheduledGames(limit, time) {
    if (limit != null && (limit < 0 || limit > 366)) {
      throw new ServerError(400, 'limit must lie between 0 and 366 days', { code: 'invalid_argument', argument: 'limit' });
    }
    const scripted = scriptedSchedule(this, limit);
    if (scripted) return scripted;
    const count = limit ?? 7;
    const from = time ? time.getTime() : this.now();
    const day0 = Math.floor(from / 86400000);
    const games = [];
    for (let i = 0; i < count; i++) {
      const day = day0 + i;
      games.push({ id: day, minigame: this.minigames[day % this.minigames.length], scheduledDate: day * 86400000 });
    }
    return games;
  }

  rouletteLots(type) {
    const lots = this.configuration.wheelsLots;
    return type == null ? lots : lots.filter((l) => l.type === type);
  }

  // ------------------------------------------------------------ pushed events

  /**
   * Pushes one subscription event to a player. The event stays in the player's outbox until the
   * client confirms it, and is delivered again when the client subscribes to its field anew.
   */
  pushEvent(player, field, { eventUuid, data = null, reward = null, timer = null } = {}) {
    const uuid = eventUuid || this.tokens.uuid();
    const event = { eventUuid: uuid, data, reward, timer };
    const entry = { field, event, pushedAt: this.now(), deliveries: 0, confirmed: false };
    player.outbox.set(uuid, entry);
    this.emit('event', player, entry);
    return entry;
  }

  unconfirmedEvents(player, field) {
    return [...player.outbox.values()].filter((e) => e.field === field);
  }

  /** Records the client's acknowledgement; answers whether it matched a pushed event. */
  confirm(player, name, eventUuid) {
    const entry = player.outbox.get(eventUuid);
    const matched = Boolean(entry && entry.field === name);
    if (matched) {
      entry.confirmed = true;
      player.outbox.delete(eventUuid);
    }
    return matched;
  }
}

module.exports = {
  GameState, BALANCE_COUNTERS, TIMER_KINDS, UNOPENED_GIFTS_LIMIT, WHEELS, challengePeriod, fullBalance, paginate,
};
