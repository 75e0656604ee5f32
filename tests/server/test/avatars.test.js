'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');
const { HEAVY_BYTES } = require('../lib/avatars');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

function pngSize(bytes) {
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

test('special avatars carry the size, the claimed size or the weight their name gives', async () => {
  const sized = Buffer.from(await (await fetch(`${h.origin}/pictures/avatar-size-40x30.png`)).arrayBuffer());
  assert.deepEqual(pngSize(sized), { width: 40, height: 30 });
  const huge = Buffer.from(await (await fetch(`${h.origin}/pictures/avatar-huge.png`)).arrayBuffer());
  assert.deepEqual(pngSize(huge), { width: 40000, height: 40000 });
  assert.ok(huge.length < 100, 'a header without image data');
  const heavy = await fetch(`${h.origin}/pictures/avatar-heavy.png`);
  assert.equal(Number(heavy.headers.get('content-length')), HEAVY_BYTES + 8);
  // Out of range sizes and other names are ordinary pictures.
  const ordinary = Buffer.from(await (await fetch(`${h.origin}/pictures/avatar-size-4000x2.png`)).arrayBuffer());
  assert.deepEqual(pngSize(ordinary), { width: 2, height: 2 });
  const files = (await h.control('GET', 'files')).json.files.filter((f) => f.target === 'picture');
  assert.equal(files.length, 4);
});

test('the slow avatar is answered after its delay', async () => {
  const started = Date.now();
  const res = await fetch(`${h.origin}/pictures/avatar-slow.png`);
  await res.arrayBuffer();
  assert.ok(Date.now() - started >= 2900, 'held back');
  assert.equal(res.status, 200);
});

test('a seeded avatar is the friend\'s avatar in the friend list', async () => {
  const me = await h.login('avatar-me');
  const friend = await h.login('avatar-friend');
  await h.control('POST', 'player', { playerId: friend.id, avatar: `${h.origin}/pictures/avatar-size-120x120.png` });
  await h.control('POST', 'player', { playerId: me.id, friends: [friend.id] });
  const res = await h.send('query', [text.field('friendships', {
    sub: [text.field('friend', { sub: [text.field('id'), text.field('avatar')] })],
  })], me.accessKey);
  assert.deepEqual(res.json.data.friendships, [{ friend: { id: friend.id, avatar: `${h.origin}/pictures/avatar-size-120x120.png` } }]);
});
