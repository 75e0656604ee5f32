'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

const binding = [text.field('externalId'), text.field('user', { sub: [text.field('accessKey'), text.field('id')] })];

function connect(key, playerId, type = 'GOOGLE_PLAY', token = 'code-1') {
  const pairs = [['playerId', playerId], ['timestamp', 0]];
  if (token) pairs.push(['token', token]);
  return h.send('mutation', [text.field('socialConnect', {
    args: [['extra', text.input(pairs)], ['type', text.enumValue(type)]], sub: binding,
  })], key);
}

function reassign(key, externalId, type = 'GOOGLE_PLAY') {
  return h.send('mutation', [text.field('socialReassign', {
    args: [['externalId', externalId], ['type', text.enumValue(type)]], sub: binding,
  })], key);
}

async function authSystemsOf(key) {
  const res = await h.send('query', [text.field('authSystems', { sub: [text.field('type'), text.field('externalId')] })], key);
  return res.json.data.authSystems;
}

test('an account binds to the first player who connects it and answers that player to everyone else', async () => {
  const a = await h.login('acc-a');
  const b = await h.login('acc-b');
  const first = await connect(a.accessKey, 'gp-1');
  assert.deepEqual(first.json.data.socialConnect, { externalId: 'gp-1', user: { accessKey: a.accessKey, id: a.id } });
  const second = await connect(b.accessKey, 'gp-1');
  assert.deepEqual(second.json.data.socialConnect.user, { accessKey: a.accessKey, id: a.id }, 'the conflict names the holder');
  assert.deepEqual(await authSystemsOf(b.accessKey), [], 'nothing is bound to the second player');
  assert.deepEqual(await authSystemsOf(a.accessKey), [{ type: 'google_play', externalId: 'gp-1' }]);
});

test('reassigning moves the account to the caller, and the same device keeps its player', async () => {
  const a = await h.login('acc-c');
  const b = await h.login('acc-d');
  await connect(a.accessKey, 'gp-2');
  const moved = await reassign(b.accessKey, 'gp-2');
  assert.deepEqual(moved.json.data.socialReassign, { externalId: 'gp-2', user: { accessKey: b.accessKey, id: b.id } });
  assert.deepEqual(await authSystemsOf(a.accessKey), []);
  assert.deepEqual(await authSystemsOf(b.accessKey), [{ type: 'google_play', externalId: 'gp-2' }]);
  const again = await h.login('acc-d');
  assert.equal(again.id, b.id);
  assert.equal(again.accessKey, b.accessKey);
});

test('a game-services proof without its auth code binds nothing', async () => {
  const a = await h.login('acc-e');
  const res = await connect(a.accessKey, 'gp-3', 'GOOGLE_PLAY', null);
  assert.equal(res.json.data.socialConnect, null);
  assert.equal(res.json.errors[0].code, 403);
  assert.deepEqual(await authSystemsOf(a.accessKey), []);
});

test('a refusal fault answers its status with a GraphQL error body', async () => {
  await h.control('POST', 'fail', { mode: 'httpStatus', code: 403, match: 'login' });
  const device = text.deviceText({ deviceId: 'acc-f' });
  const res = await h.send('mutation', [text.field('login', { args: [['configId', -1], ['device', device]], sub: [text.field('id')] })]);
  assert.equal(res.status, 403);
  assert.equal(res.json.errors[0].code, 403);
  const after = await h.login('acc-f');
  assert.ok(after.accessKey, 'the fault was used once');
});
