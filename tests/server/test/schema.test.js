'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { parse, validate } = require('graphql');
const { loadSchema } = require('../lib/schema');
const { buildRootValues } = require('../lib/resolvers');
const text = require('./support/clientText');

const schema = loadSchema();
const errorsOf = (doc) => validate(schema, parse(doc)).map((e) => e.message);

test('the schema loads with its root operations, records, inputs and enumerations', () => {
  assert.equal(Object.keys(schema.getQueryType().getFields()).length, 47);
  assert.equal(Object.keys(schema.getMutationType().getFields()).length, 62);
  assert.equal(Object.keys(schema.getSubscriptionType().getFields()).length, 8);
  assert.equal(Object.keys(schema.getType('Balance').getFields()).length, 32);
  assert.deepEqual(Object.keys(schema.getType('Balance').getFields()), Object.keys(schema.getType('BalanceParams').getFields()));
  assert.deepEqual(schema.getType('SystemTypes').getValues().map((v) => v.name), ['FACEBOOK', 'GAME_CENTER', 'SOCIAL_SDK', 'GOOGLE_PLAY']);
  assert.deepEqual(schema.getType('TimerType').getValues().map((v) => v.name), ['FRIEND_GIFT', 'TICKET']);
  // Every served resolver names a real root field.
  assert.doesNotThrow(() => buildRootValues(schema));
});

test('texts the client renders validate: start-up query, operations and subscriptions', () => {
  const docs = [
    text.operationText('query', text.startupQuery(schema)),
    text.operationText('mutation', [text.field('login', {
      args: [['configId', -1], ['device', text.deviceText({ deviceId: 'a"b\\c', advertisingId: null })]],
      sub: [text.field('accessKey'), text.field('id')],
    })]),
    text.operationText('mutation', [text.field('reduceBalance', { args: [['extra', text.input([['ticket', 1], ['spin', null]])]] })]),
    text.operationText('mutation', [text.field('collectTimer', { args: [['type', text.enumValue('TICKET')]], sub: text.allFields(schema, 'Timer') })]),
    text.operationText('mutation', [text.field('collectReward', { args: [['id', 12]], sub: text.allFields(schema, 'Reward') })]),
    text.operationText('mutation', [text.field('updateRecord', {
      args: [['hash', 'h'], ['initializationVector', 'aXY='], ['minigameKey', 'TrayGame'], ['playedAt', new Date(0)], ['points', 'cA==']],
      sub: [text.field('leaderboard', {
        args: [['periodKey', '2024-01-01 00:00/2024-01-02 00:00'],
          ['sectors', [text.input([['down', 25], ['label', 'current-user'], ['type', text.enumValue('CURRENT')], ['up', 25], ['valueType', text.enumValue('POSITION')]])]]],
        sub: text.allFields(schema, 'LeaderboardUser'),
      })],
    })]),
    text.operationText('mutation', [text.field('socialConnect', {
      args: [['extra', text.input([['playerId', 'p'], ['timestamp', 0], ['token', 't']])], ['type', text.enumValue('GOOGLE_PLAY')]],
      sub: [text.field('externalId'), text.field('user', { sub: [text.field('accessKey')] })],
    })]),
    text.operationText('mutation', [text.field('updateUser', { args: [['id', 5], ['user', text.input([['timezoneOffset', 5.5]])]], sub: [text.field('timezoneOffset')] })]),
    text.subscriptionText([text.field('newReward', { sub: text.allFields(schema, 'SocketEvent') })]),
    text.subscriptionText([text.field('launchTimer', { sub: text.allFields(schema, 'SocketEvent') })]),
  ];
  for (const doc of docs) assert.deepEqual(errorsOf(doc), [], doc);
});

test('invalid texts are refused: wrong names, types, literals and missing required arguments', () => {
  const cases = [
    ['{ currentTim }', /Cannot query field "currentTim"/],
    ['mutation { collectReward { id } }', /argument "id" of type "Int!" is required/],
    ['mutation { collectTimer(type: "TICKET") { id } }', /Enum "TimerType" cannot represent non-enum value/],
    ['mutation { collectTimer(type: Ticket) { id } }', /Value "Ticket" does not exist in "TimerType" enum/],
    ['{ challenge(id: 1) { leaderboard { id } } }', /argument "periodKey" of type "String!" is required/],
    ['{ scheduledGames(time: "2024-05-01 12:00") { id } }', /DateTime/],
    ['mutation { updateUser(user: {timezoneOffset: "5.5"}) { id } }', /Decimal/],
    ['mutation { reduceBalance(extra: {tickets: 1}) }', /"tickets" is not defined by type "BalanceParams"/],
    ['{ rewards }', /must have a selection of subfields/],
    ['{ nicknames(limit: 3000000000) { id } }', /Int cannot represent non 32-bit signed integer/],
    ['subscription { newReward { eventUuid } launchTimer { eventUuid } }', /must select only one top level field/],
  ];
  for (const [doc, pattern] of cases) {
    const messages = errorsOf(doc);
    assert.ok(messages.some((m) => pattern.test(m)), `${doc}: ${messages.join(' | ')}`);
  }
});
