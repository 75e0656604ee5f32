'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');
const { prizeCounter } = require('../lib/roulette');
const { BALANCE_COUNTERS } = require('../lib/state');

const configuration = {
  boosters: [
    { name: 'time_slow_0', boosterName: 'trommel_game_time_slow_0' },
    { name: 'time_slow', boosterName: 'universal_time_slow' },
    { name: 'pierce', boosterName: 'city_smash_pierce_0' },
    { name: 'double_score', minigameKey: 'universal', boosterName: 'double_score' },
    { name: 'odd', boosterName: 'no_such_counter' },
  ],
};

test('a prize names its counter directly, through its booster, or grants nothing', () => {
  const cases = [
    ['ticket', 'ticket'],
    ['training_ticket', 'trainingTicket'],
    ['trommel_game_time_slow', 'trommelGameTimeSlow0'],
    ['time_slow', 'universalTimeSlow'],
    ['pierce', 'citySmashPierce0'],
    ['double_score', 'universalDoubleScore'],
    ['odd', null],
    ['nothing', null],
    [undefined, null],
  ];
  for (const [material, counter] of cases) {
    assert.equal(prizeCounter(configuration, BALANCE_COUNTERS, material), counter, String(material));
  }
});

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

test('a booster prize of the premium wheel grants its booster counter', async () => {
  const { accessKey, id } = await h.login('roulette-booster');
  await h.control('POST', 'player', { playerId: id, balance: { spin: 1 } });
  const spent = await h.send('mutation', [text.field('reduceBalance', { args: [['extra', text.input([['spin', 1]])]] })], accessKey);
  const hash = spent.json.data.reduceBalance.spin.hash;
  // 13 is the seed's premium "time_slow" booster prize, two of them.
  const spin = await h.send('mutation', [text.field('spinRoulette', {
    args: [['hash', hash], ['lotIds', [13]]], sub: [text.field('id')],
  })], accessKey);
  assert.equal(spin.json.data.spinRoulette.id, 13);
  const player = (await h.control('GET', 'players')).json.players.find((p) => p.id === id);
  const reward = player.rewards.at(-1);
  assert.equal(reward.source, 'premium_roulette');
  assert.equal(reward.balance.universalTimeSlow, 2);
});
