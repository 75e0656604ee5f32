'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

function schedule(accessKey, limit) {
  return h.send('query', [text.field('scheduledGames', { args: [['limit', limit]], sub: text.allFields(h.server.schema, 'ScheduledGame') })], accessKey);
}

test('a scripted schedule replaces the generated days, an empty one included, until cleared or reset', async () => {
  const { accessKey } = await h.login('schedule-script');
  const games = [
    { id: 40, minigameKey: 'DropDown', scheduledDate: '2024-05-09T00:00:00Z' },
    { id: 41, minigameKey: 'TrayGame', scheduledDate: '2024-05-10T00:00:00Z' },
    { id: 42, minigameKey: 'RollJump' },
  ];
  assert.equal((await h.control('POST', 'schedule', { games })).json.games, 3);
  let days = (await schedule(accessKey, 7)).json.data.scheduledGames;
  assert.deepEqual(days.map((d) => [d.id, d.minigame.key]), [[40, 'DropDown'], [41, 'TrayGame'], [42, 'RollJump']]);
  assert.equal(Date.parse(days[0].scheduledDate), Date.parse('2024-05-09T00:00:00Z'));
  assert.equal(days[2].scheduledDate, null);
  assert.equal((await schedule(accessKey, 2)).json.data.scheduledGames.length, 2, 'the limit still holds');

  await h.control('POST', 'schedule', { games: [] });
  assert.deepEqual((await schedule(accessKey, 7)).json.data.scheduledGames, []);

  await h.control('POST', 'schedule', { games: null });
  assert.equal((await schedule(accessKey, 7)).json.data.scheduledGames.length, 7);

  await h.control('POST', 'schedule', { games: [] });
  await h.control('POST', 'reset', {});
  assert.equal((await schedule(accessKey, 7)).json.data.scheduledGames.length, 7, 'a reset clears the script');
});

test('a scripted schedule is checked before it is taken', async () => {
  for (const games of [{}, [{ id: 'x', minigameKey: 'TrayGame' }], [{ id: 1, minigameKey: 'NoSuchGame' }], [{ id: 1, minigameKey: 'TrayGame', scheduledDate: 'soon' }]]) {
    const res = await h.control('POST', 'schedule', { games });
    assert.equal(res.status, 400, JSON.stringify(games));
    assert.equal(res.json.ok, false);
  }
});
