'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

function assertErrorShape(error, code) {
  assert.equal(typeof error.message, 'string');
  assert.equal(error.code, code);
  assert.equal(typeof error.details, 'object');
}

test('login creates a player once per device and answers its access key and id', async () => {
  const first = await h.login('device-login');
  assert.match(first.accessKey, /^[0-9a-f]{48}$/);
  assert.equal(typeof first.id, 'number');
  const again = await h.login('device-login');
  assert.deepEqual(again, first);
  const other = await h.login('device-other');
  assert.notEqual(other.accessKey, first.accessKey);
  // The device record with a quote and a backslash in its name reached the server intact.
  const players = (await h.control('GET', 'players')).json.players;
  assert.ok(players.some((p) => p.deviceId === 'device-login'));
  const [request] = (await h.control('GET', 'requests')).json.requests;
  assert.equal(request.headers['content-type'], 'application/json; charset=utf-8');
  assert.equal(request.headers.authorization, null);
  assert.ok(request.body.startsWith('{ "query" : "mutation {\\n  login (configId: -1, device: '), request.body);
});

test('login refuses a device text that is not a JSON object with a device id', async () => {
  for (const device of ['not json', '{\\"deviceName\\":\\"x\\"}', '[1]']) {
    const res = await h.send('mutation', [text.field('login', { args: [['device', device]], sub: [text.field('id')] })]);
    assert.equal(res.status, 200);
    assert.deepEqual(res.json.data, { login: null });
    assertErrorShape(res.json.errors[0], 400);
    assert.equal(res.json.errors[0].details.code, 'invalid_device');
    assert.deepEqual(res.json.errors[0].path, ['login']);
  }
});

test('the start-up query answers every member from the seed', async () => {
  const { accessKey, id } = await h.login('device-startup');
  const res = await h.send('query', text.startupQuery(h.server.schema, 1990), accessKey);
  assert.equal(res.status, 200, res.raw);
  assert.equal(res.json.errors, undefined, res.raw);
  const d = res.json.data;
  assert.deepEqual(Object.keys(d), ['user', 'rewards', 'configuration', 'timers', 'challenges', 'currentTime', 'scheduledGames',
    'shopItems', 'adsLots', 'premiumLots', 'nicknames', 'inboxMessages', 'actionTransactions']);
  assert.equal(d.user.id, id);
  assert.equal(d.user.accessKey, accessKey);
  assert.equal(d.user.balance.ticket, 5);
  assert.equal(Object.keys(d.user.balance).length, 32);
  assert.ok(d.rewards.length >= 1 && d.rewards.every((r) => r.status === 'new' && Object.keys(r.balance).length === 32));
  assert.ok(d.configuration.boosters.length > 0 && d.configuration.wheelsLots.length > 0);
  assert.equal(d.configuration.configVersions, undefined, 'not in the builder table, so not selected');
  assert.deepEqual(d.timers.map((t) => t.type).sort(), ['friendGift', 'ticket']);
  assert.ok(d.timers.every((t) => /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/.test(t.finishAt)));
  assert.deepEqual(d.challenges.map((c) => c.type), ['daily', 'weekly', 'monthly']);
  assert.match(d.currentTime, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/);
  assert.ok(Math.abs(Date.parse(d.currentTime) - Date.now()) < 5000);
  assert.equal(d.scheduledGames.length, 7);
  assert.ok(d.scheduledGames.every((g) => g.minigame && typeof g.minigame.key === 'string'));
  assert.ok(d.shopItems.length > 0 && typeof d.shopItems[0].cost === 'number');
  assert.ok(d.adsLots.length > 0 && d.adsLots.every((l) => l.type === 'ads'));
  assert.ok(d.premiumLots.length > 0 && d.premiumLots.every((l) => l.type === 'premium'));
  assert.equal(d.nicknames.length, 100);
  assert.equal(d.nicknames[0].id, 1991);
  assert.ok(d.inboxMessages.length > 0 && d.inboxMessages[0].userId === undefined);
  assert.ok(d.actionTransactions.length > 0);
});

test('a body that is not the client\'s JSON object is refused with status 400 and an errors array', async () => {
  const cases = [
    '{ "query" : "query { currentTime }"',
    '["query { currentTime }"]',
    '{ "quer" : "query { currentTime }"}',
    '{ "query" : 17}',
  ];
  for (const body of cases) {
    const res = await h.post('/api', body);
    assert.equal(res.status, 400, body);
    assertErrorShape(res.json.errors[0], 400);
    assert.equal(res.json.data, undefined);
  }
  const wrongType = await h.post('/api', '{ "query" :"query { currentTime }"}', { 'Content-Type': 'text/plain' });
  assert.equal(wrongType.status, 415);
  const get = await fetch(`${h.origin}/api`);
  assert.equal(get.status, 405);
  assert.equal(get.headers.get('allow'), 'POST');
});

test('documents that do not parse or validate answer errors with code, message and locations, and no data', async () => {
  const { accessKey } = await h.login('device-invalid');
  const cases = [
    ['query {\n  currentTime\n  usr {\n    id\n  }\n}', /Cannot query field "usr"/, { line: 3, column: 3 }],
    ['query {\n  currentTime', /Syntax Error/, { line: 2, column: 14 }],
    ['mutation {\n  collectReward {\n    id\n  }\n}', /argument "id" of type "Int!" is required/, { line: 2, column: 3 }],
  ];
  for (const [query, pattern, location] of cases) {
    const res = await h.post('/api', JSON.stringify({ query }), { Authorization: accessKey });
    assert.equal(res.status, 200);
    assert.equal('data' in res.json, false, res.raw);
    const [error] = res.json.errors;
    assertErrorShape(error, 400);
    assert.match(error.message, pattern);
    assert.deepEqual(error.locations[0], location);
  }
  const sub = await h.post('/api', JSON.stringify({ query: 'subscription { newReward { eventUuid } }' }), { Authorization: accessKey });
  assert.match(sub.json.errors[0].message, /socket/);
});

test('every operation but login needs a known access key in "Authorization", exactly as issued', async () => {
  const { accessKey } = await h.login('device-auth');
  const query = [text.field('currentTime')];
  for (const headerKey of [null, 'not-a-key', `Bearer ${accessKey}`, accessKey.toUpperCase()]) {
    const res = await h.send('query', query, headerKey);
    assert.equal(res.status, 200);
    assert.equal(res.json.data, null);
    assertErrorShape(res.json.errors[0], 401);
  }
  const ok = await h.send('query', query, accessKey);
  assert.match(ok.json.data.currentTime, /Z$/);
  // A document mixing login with another field is not exempt.
  const mixed = await h.send('mutation', [
    text.field('login', { args: [['device', text.deviceText({ deviceId: 'x' })]], sub: [text.field('id')] }),
    text.field('collectReward', { args: [['id', 1]], sub: [text.field('id')] }),
  ]);
  assert.equal(mixed.json.errors[0].code, 401);
});

test('operations the local server does not serve answer a 501 error on a null member', async () => {
  const { accessKey } = await h.login('device-501');
  const res = await h.send('query', [text.field('minigames', { sub: [text.field('id')] })], accessKey);
  assert.deepEqual(res.json.data, { minigames: null });
  assertErrorShape(res.json.errors[0], 501);
});

test('updateUser changes only the player\'s own account and checks its values', async () => {
  const { accessKey, id } = await h.login('device-update');
  const rename = await h.send('mutation', [text.field('updateUser', {
    args: [['id', id], ['user', text.input([['nickname', 'Ann \\"the\\" Great']])]], sub: [text.field('nickname')],
  })], accessKey);
  assert.equal(rename.json.data.updateUser.nickname, 'Ann "the" Great');
  const offset = await h.send('mutation', [text.field('updateUser', {
    args: [['id', id], ['user', text.input([['timezoneOffset', 5.75]])]], sub: [text.field('timezoneOffset')],
  })], accessKey);
  assert.equal(offset.json.data.updateUser.timezoneOffset, 5.75);
  const other = await h.send('mutation', [text.field('updateUser', {
    args: [['id', id + 1000], ['user', text.input([['nickname', 'x']])]], sub: [text.field('nickname')],
  })], accessKey);
  assert.equal(other.json.errors[0].code, 403);
  const badEmail = await h.send('mutation', [text.field('updateUser', {
    args: [['id', id], ['user', text.input([['email', 'no-at-sign']])]], sub: [text.field('email')],
  })], accessKey);
  assert.equal(badEmail.json.errors[0].code, 400);
});
