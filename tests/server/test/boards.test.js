'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');
const { challengePeriod } = require('../lib/state');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

function board(accessKey, friends) {
  const periodKey = challengePeriod(h.server.state.challenges[0], Date.now()).key;
  const sector = friends
    ? [text.input([['label', 'friends'], ['type', text.enumValue('FRIENDS')], ['valueType', text.enumValue('POSITION')]])]
    : [text.input([['down', 25], ['label', 'current-user'], ['type', text.enumValue('CURRENT')], ['up', 25], ['valueType', text.enumValue('POSITION')]])];
  return h.send('query', [text.field('challenge', {
    args: [['id', 1]],
    sub: [text.field('leaderboard', { args: [['periodKey', periodKey], ['sectors', sector]], sub: text.allFields(h.server.schema, 'LeaderboardUser') })],
  })], accessKey);
}

test('a scripted leaderboard answers its rows exactly, past 100 rows, with a friends board of its own, until cleared or reset', async () => {
  const { accessKey } = await h.login('boards-script');
  const rows = Array.from({ length: 150 }, (_, i) => ({ id: 5000 + i, nickname: `P${i}`, totalPoints: 1000 - i }));
  rows[3] = { ...rows[3], shift: -2, cursors: ['daily_top_3'], wonAt: '2024-05-01T10:00:00Z', maxPoints: 0 };
  rows[149] = { ...rows[149], position: 2147483647, totalPoints: null };
  const seeded = await h.control('POST', 'leaderboard-rows', { type: 'daily', rows, friendsRows: [{ id: 7, nickname: 'Friend', totalPoints: 3 }] });
  assert.equal(seeded.json.rows, 150);

  const list = (await board(accessKey, false)).json.data.challenge.leaderboard;
  assert.equal(list.length, 150);
  assert.deepEqual([list[0].position, list[100].position, list[149].position], [1, 101, 2147483647]);
  assert.deepEqual(list[3].cursors, ['daily_top_3']);
  assert.equal(list[3].shift, -2);
  assert.equal(list[3].maxPoints, 0);
  assert.equal(Date.parse(list[3].wonAt), Date.parse('2024-05-01T10:00:00Z'));
  assert.equal(list[149].totalPoints, null);
  assert.deepEqual((await board(accessKey, true)).json.data.challenge.leaderboard.map((r) => r.nickname), ['Friend']);

  await h.control('POST', 'leaderboard-rows', { type: 'daily', rows: null });
  const cleared = (await board(accessKey, false)).json.data.challenge.leaderboard;
  assert.ok(cleared.length <= 100 && !cleared.some((r) => r.nickname === 'P0'), 'cleared: the generated board again');
  await h.control('POST', 'leaderboard-rows', { type: 'daily', rows: rows.slice(0, 3) });
  await h.control('POST', 'reset', {});
  const { accessKey: again } = await h.login('boards-script-after-reset');
  const afterReset = (await board(again, false)).json.data.challenge.leaderboard;
  assert.ok(!afterReset.some((r) => r.nickname === 'P0'), 'a reset clears the script');
});

test('a scripted leaderboard is checked before it is taken', async () => {
  for (const [body, message] of [
    [{ rows: [] }, /challengeId or type/],
    [{ type: 'daily', rows: [{ nickname: 'x' }] }, /rows\[0\]\.id/],
    [{ type: 'daily', rows: [{ id: 1, position: 0 }] }, /position/],
    [{ type: 'daily', rows: [{ id: 1, cursors: 'daily_top_3' }] }, /cursors/],
    [{ type: 'daily', rows: [{ id: 1, wonAt: 'yesterday' }] }, /wonAt/],
    [{ type: 'daily', rows: [{ id: 1, shift: 1.5 }] }, /shift/],
  ]) {
    const res = await h.control('POST', 'leaderboard-rows', body);
    assert.equal(res.status, 400, JSON.stringify(body));
    assert.match(res.json.error, message);
  }
});
