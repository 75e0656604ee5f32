'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { start, text, SCORE_KEY } = require('./support/harness');
const { encryptScore } = require('../lib/score');
const { challengePeriod } = require('../lib/state');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

const key = Buffer.from(SCORE_KEY, 'base64');

function spend(accessKey, pairs) {
  return h.send('mutation', [text.field('reduceBalance', { args: [['extra', text.input(pairs)]] })], accessKey);
}

function submitScore(accessKey, hash, points, { scoreKey = key, minigameKey = 'TrayGame', cipher = null } = {}) {
  const enc = cipher || encryptScore(scoreKey, points);
  const periodKey = challengePeriod(h.server.state.challenges[0], Date.now()).key;
  return h.send('mutation', [text.field('updateRecord', {
    args: [['hash', hash], ['initializationVector', enc.iv], ['minigameKey', minigameKey], ['playedAt', new Date()], ['points', enc.points]],
    sub: [text.field('leaderboard', {
      args: [['periodKey', periodKey], ['sectors', [text.input([['down', 25], ['label', 'current-user'], ['type', text.enumValue('CURRENT')], ['up', 25], ['valueType', text.enumValue('POSITION')]])]]],
      sub: text.allFields(h.server.schema, 'LeaderboardUser'),
    })],
  })], accessKey);
}

async function balanceOf(id) {
  const players = (await h.control('GET', 'players')).json.players;
  return players.find((p) => p.id === id).balance;
}

test('reduceBalance takes the counters and answers one single-use hash per ticket, training ticket and spin', async () => {
  const { accessKey, id } = await h.login('ops-spend');
  const before = await balanceOf(id);
  const res = await spend(accessKey, [['spin', 1], ['ticket', 1], ['trainingTicket', 1], ['universalTimeSlow', 1]]);
  const answer = res.json.data.reduceBalance;
  assert.match(answer.ticket.hash, /^[0-9a-f]{32}$/);
  assert.match(answer.spin.hash, /^[0-9a-f]{32}$/);
  assert.equal(answer.trainingTicket.roulette_type, 'ads');
  assert.equal(answer.trainingTicket.periodKey, challengePeriod(h.server.state.challenges[0], Date.now()).key);
  assert.equal(new Set([answer.ticket.hash, answer.spin.hash, answer.trainingTicket.hash]).size, 3);
  const after = await balanceOf(id);
  for (const name of ['spin', 'ticket', 'trainingTicket', 'universalTimeSlow']) assert.equal(after[name], before[name] - 1, name);
  // A second training ticket boosts the other wheel; a booster spend carries no hash.
  assert.equal((await spend(accessKey, [['trainingTicket', 1]])).json.data.reduceBalance.trainingTicket.roulette_type, 'premium');
  assert.deepEqual((await spend(accessKey, [['cutTimer', 1]])).json.data.reduceBalance, {});
  assert.deepEqual((await spend(accessKey, [])).json.data.reduceBalance, {});
});

test('reduceBalance is all or nothing and refuses negative amounts', async () => {
  const { accessKey, id } = await h.login('ops-spend-refused');
  const before = await balanceOf(id);
  const tooMuch = await spend(accessKey, [['spin', 1], ['ticket', before.ticket + 1]]);
  assert.deepEqual(tooMuch.json.data, { reduceBalance: null });
  assert.equal(tooMuch.json.errors[0].details.code, 'insufficient_balance');
  const negative = await spend(accessKey, [['ticket', -3]]);
  assert.equal(negative.json.errors[0].details.code, 'negative_amount');
  assert.deepEqual(await balanceOf(id), before);
});

test('a score decrypts under the score key, lands on the daily leaderboard, and its hash cannot be used twice', async () => {
  const { accessKey, id } = await h.login('ops-score');
  const { ticket } = (await spend(accessKey, [['ticket', 1]])).json.data.reduceBalance;
  const res = await submitScore(accessKey, ticket.hash, 1234567);
  assert.equal(res.json.errors, undefined, res.raw);
  const row = res.json.data.updateRecord.leaderboard.find((r) => r.id === id);
  assert.equal(row.totalPoints, 1234567);
  assert.equal(row.maxPoints, 1234567);
  assert.equal(row.position, 1);
  assert.equal(h.server.state.challenges.find((c) => c.type === 'daily').scores.at(-1).points, 1234567);
  const listed = (await h.control('GET', 'scores')).json.scores.filter((s) => s.userId === id);
  assert.deepEqual(listed.map((s) => [s.type, s.minigameKey, s.points]), [['daily', 'TrayGame', 1234567]]);

  const again = await submitScore(accessKey, ticket.hash, 10);
  assert.deepEqual(again.json.data, { updateRecord: null });
  assert.equal(again.json.errors[0].code, 409);
  assert.equal(again.json.errors[0].details.hash, ticket.hash);

  const players = (await h.control('GET', 'players')).json.players;
  const tx = players.find((p) => p.id === id).actionTransactions.find((t) => t.hash === ticket.hash);
  assert.equal(tx.status, 'used');
});

test('a training-ticket score goes to the weekly challenge; negative and zero scores decrypt too', async () => {
  const { accessKey, id } = await h.login('ops-training');
  for (const points of [0, -42]) {
    const { trainingTicket } = (await spend(accessKey, [['trainingTicket', 1]])).json.data.reduceBalance;
    const res = await submitScore(accessKey, trainingTicket.hash, points);
    assert.equal(res.json.errors, undefined, res.raw);
    const weekly = h.server.state.challenges.find((c) => c.type === 'weekly');
    assert.deepEqual(weekly.scores.at(-1).points, points);
    assert.equal(weekly.scores.at(-1).userId, id);
  }
});

test('updateRecord refuses foreign hashes, spin hashes, unknown games and scores that do not decrypt', async () => {
  const alice = await h.login('ops-alice');
  const bob = await h.login('ops-bob');
  const spent = (await spend(alice.accessKey, [['ticket', 1], ['spin', 1]])).json.data.reduceBalance;
  const cases = [
    [bob.accessKey, spent.ticket.hash, {}, 403, 'invalid_hash'],
    [alice.accessKey, spent.spin.hash, {}, 403, 'invalid_hash'],
    [alice.accessKey, 'made-up', {}, 403, 'invalid_hash'],
    [alice.accessKey, spent.ticket.hash, { minigameKey: 'Chess' }, 400, 'unknown_minigame'],
    [alice.accessKey, spent.ticket.hash, { scoreKey: crypto.randomBytes(32) }, 400, 'invalid_score'],
    [alice.accessKey, spent.ticket.hash, { cipher: { iv: 'c2hvcnQ=', points: encryptScore(key, 5).points } }, 400, 'invalid_score'],
    [alice.accessKey, spent.ticket.hash, { cipher: { iv: encryptScore(key, 5).iv, points: 'not base64!' } }, 400, 'invalid_score'],
    [alice.accessKey, spent.ticket.hash, { cipher: encryptScore(key, '12a') }, 400, 'invalid_score'],
    [alice.accessKey, spent.ticket.hash, { cipher: encryptScore(key, '99999999999') }, 400, 'invalid_score'],
  ];
  for (const [accessKey, hash, options, code, detail] of cases) {
    const res = await submitScore(accessKey, hash, 7, options);
    assert.equal(res.json.errors[0].code, code, JSON.stringify(options));
    assert.equal(res.json.errors[0].details.code, detail);
  }
  // None of the refusals used the hash up.
  assert.equal((await submitScore(alice.accessKey, spent.ticket.hash, 7)).json.errors, undefined);
});

test('collectReward adds the reward to the balance once; an unknown or collected reward is refused', async () => {
  const { accessKey, id } = await h.login('ops-reward');
  const players = (await h.control('GET', 'players')).json.players;
  const reward = players.find((p) => p.id === id).rewards[0];
  const before = await balanceOf(id);
  const collect = (rid) => h.send('mutation', [text.field('collectReward', { args: [['id', rid]], sub: text.allFields(h.server.schema, 'Reward') })], accessKey);
  const res = await collect(reward.id);
  assert.equal(res.json.data.collectReward.status, 'collected');
  assert.equal((await balanceOf(id)).ticket, before.ticket + reward.balance.ticket);
  assert.equal((await collect(reward.id)).json.errors[0].code, 409);
  assert.equal((await collect(999999)).json.errors[0].code, 404);
  const rewards = await h.send('query', [text.field('rewards', { sub: [text.field('id')] })], accessKey);
  assert.ok(!rewards.json.data.rewards.some((r) => r.id === reward.id));
});

test('collectTimer refuses a running timer and restarts a finished one, granting its reward', async () => {
  const { accessKey, id } = await h.login('ops-timer');
  const collect = (type) => h.send('mutation', [text.field('collectTimer', { args: [['type', text.enumValue(type)]], sub: text.allFields(h.server.schema, 'Timer') })], accessKey);
  const running = await collect('TICKET');
  assert.deepEqual(running.json.data, { collectTimer: null });
  assert.equal(running.json.errors[0].details.code, 'timer_running');

  await h.control('POST', 'timer', { playerId: id, type: 'ticket', inSeconds: -1 });
  const events = (await h.control('GET', 'events')).json.events;
  const res = await collect('TICKET');
  const timer = res.json.data.collectTimer;
  assert.equal(timer.type, 'ticket');
  assert.ok(Date.parse(timer.finishAt) > Date.now() + 3 * 3600 * 1000);
  const pushed = (await h.control('GET', `events?since=${events.at(-1).seq}`)).json.events;
  assert.deepEqual(pushed.map((e) => e.field), ['newReward', 'launchTimer']);
  const player = (await h.control('GET', 'players')).json.players.find((p) => p.id === id);
  const granted = player.rewards.at(-1);
  assert.equal(granted.source, 'free_timer');
  assert.deepEqual(granted.sourceData, { type: 'ticket' });
  assert.equal(granted.balance.ticket, 1);
  // Without a type nothing is collected.
  const none = await h.send('mutation', [text.field('collectTimer', { sub: [text.field('id')] })], accessKey);
  assert.equal(none.json.errors[0].code, 400);
});

test('identifiers are reproducible: the same seed gives the same access keys and hashes', async () => {
  const a = await start({ seed: 'same' });
  const b = await start({ seed: 'same' });
  try {
    const ka = await a.login('repro');
    const kb = await b.login('repro');
    assert.deepEqual(ka, kb);
    const ha = await a.send('mutation', [text.field('reduceBalance', { args: [['extra', text.input([['ticket', 1]])]] })], ka.accessKey);
    const hb = await b.send('mutation', [text.field('reduceBalance', { args: [['extra', text.input([['ticket', 1]])]] })], kb.accessKey);
    assert.deepEqual(ha.json, hb.json);
  } finally {
    await a.close();
    await b.close();
  }
});
