'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

const lots = [
  { id: 71, category: 'ticket', material: 'ticket', count: 3 },
  { id: 72, category: 'timer', material: 'CutTimer', count: 1 },
  { id: 73, category: 'spin', material: 'spin', count: 2, weight: 0 },
];

async function spin(accessKey, id, lotIds) {
  await h.control('POST', 'player', { playerId: id, balance: { spin: 1 } });
  const spent = await h.send('mutation', [text.field('reduceBalance', { args: [['extra', text.input([['spin', 1]])]] })], accessKey);
  const hash = spent.json.data.reduceBalance.spin.hash;
  return h.send('mutation', [text.field('spinRoulette', { args: [['hash', hash], ['lotIds', lotIds]], sub: [text.field('id')] })], accessKey);
}

test('a test replaces one wheel\'s prizes and chooses the lots of its next draws, until a reset', async () => {
  const { accessKey, id } = await h.login('wheels-seeded');
  assert.equal((await h.control('POST', 'wheel-lots', { wheel: 'premium', lots })).json.lots, 3);
  const shown = await h.send('query', [text.field('rouletteLots', { args: [['type', 'premium']], sub: [text.field('id'), text.field('category'), text.field('material')] })], accessKey);
  assert.deepEqual(shown.json.data.rouletteLots.map((l) => l.id), [71, 72, 73]);
  const ads = await h.send('query', [text.field('rouletteLots', { args: [['type', 'ads']], sub: [text.field('id')] })], accessKey);
  assert.ok(ads.json.data.rouletteLots.length > 0, 'the other wheel keeps its prizes');

  assert.equal((await h.control('POST', 'wheel-draw', { wheel: 'premium', lotIds: [73, 72] })).json.queued, 2);
  assert.equal((await spin(accessKey, id, [71, 72, 73])).json.data.spinRoulette.id, 73, 'a lot of weight 0 is still drawn when forced');
  assert.equal((await spin(accessKey, id, [71, 72, 73])).json.data.spinRoulette.id, 72);
  const free = (await spin(accessKey, id, [71, 72, 73])).json.data.spinRoulette.id;
  assert.ok([71, 72].includes(free), 'the queue is used up: the weighted draw again');
  const player = (await h.control('GET', 'players')).json.players.find((p) => p.id === id);
  const won = player.rewards.filter((r) => r.source === 'premium_roulette');
  assert.deepEqual(won.slice(0, 2).map((r) => r.sourceData.id), [73, 72]);
  assert.equal(won[0].balance.spin, 2);

  await h.control('POST', 'wheel-draw', { wheel: 'premium', lotIds: [71] });
  await h.control('POST', 'reset', { state: true });
  const again = await h.login('wheels-after-reset');
  const after = await h.send('query', [text.field('rouletteLots', { args: [['type', 'premium']], sub: [text.field('id')] })], again.accessKey);
  assert.ok(!after.json.data.rouletteLots.some((l) => l.id === 71), 'a reset brings back the seed\'s prizes');
});

test('a forced lot that the spin does not offer leaves the draw to the weights', async () => {
  const { accessKey, id } = await h.login('wheels-unoffered');
  await h.control('POST', 'wheel-lots', { wheel: 'premium', lots });
  await h.control('POST', 'wheel-draw', { wheel: 'premium', lotIds: [73] });
  assert.equal((await spin(accessKey, id, [71])).json.data.spinRoulette.id, 71);
});

test('seeded prizes and draws are checked before they are taken', async () => {
  const bad = [
    ['wheel-lots', { wheel: 'gold', lots }, /wheel must be one of/],
    ['wheel-lots', { wheel: 'ads', lots: [] }, /lots must be a list/],
    ['wheel-lots', { wheel: 'ads', lots: [{ id: 'x', category: 'a', material: 'b' }] }, /lots\[0\]\.id/],
    ['wheel-lots', { wheel: 'ads', lots: [{ id: 1, category: '', material: 'b' }] }, /lots\[0\]\.category/],
    ['wheel-lots', { wheel: 'premium', lots: [{ id: 1, category: 'a', material: 'b' }] }, /lot id 1 is taken/],
    ['wheel-lots', { wheel: 'ads', lots: [{ id: 90, category: 'a', material: 'b', count: -1 }] }, /count/],
    ['wheel-draw', { wheel: 'ads', lotIds: ['1'] }, /lotIds must be a list/],
  ];
  for (const [route, body, message] of bad) {
    const reply = await h.control('POST', route, body);
    assert.equal(reply.status, 400, route);
    assert.match(reply.json.error, message);
  }
});
