'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const WebSocket = require('ws');
const { start, TestSocket, text } = require('./support/harness');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

const CONTROL = '__absinthe__:control';

function rewardDoc() {
  return text.subscriptionText([text.field('newReward', { sub: text.allFields(h.server.schema, 'SocketEvent') })]);
}

async function joinedSocket(accessKey, vsn) {
  const s = await TestSocket.open(h.origin, { access_key: accessKey }, vsn);
  const joinRef = vsn === '2.0.0' ? '1' : null;
  s.ref = 1;
  if (vsn === '2.0.0') s.ws.send(JSON.stringify([joinRef, joinRef, CONTROL, 'phx_join', {}]));
  else s.ws.send(JSON.stringify({ topic: CONTROL, event: 'phx_join', payload: {}, ref: '1' }));
  const reply = await s.waitFor((m) => m.event === 'phx_reply' && m.ref === '1');
  assert.deepEqual(reply.payload, { status: 'ok', response: {} });
  s.joinRef = joinRef;
  return s;
}

test('the socket is refused without a valid access key, and with an unknown protocol version', async () => {
  const { accessKey } = await h.login('socket-refused');
  for (const [query, status] of [[{}, 403], [{ access_key: 'wrong' }, 403], [{ access_key: accessKey, vsn: '3.0.0' }, 400]]) {
    await assert.rejects(TestSocket.open(h.origin, query), (e) => e.status === status);
  }
  // The socket lives under the endpoint file's WebSocketUrl ("/socket") plus "/websocket" only.
  const status = await new Promise((resolve) => {
    const ws = new WebSocket(`${h.origin.replace('http', 'ws')}/websocket?access_key=${accessKey}`);
    ws.on('unexpected-response', (req, res) => resolve(res.statusCode));
    ws.on('open', () => { ws.close(); resolve(101); });
  });
  assert.equal(status, 404);
});

for (const vsn of ['1.0.0', '2.0.0']) {
  test(`V${vsn[0]} frames: heartbeat, join, doc, event on the subscription topic, acknowledgement`, async () => {
    const { accessKey, id } = await h.login(`socket-${vsn}`);
    const s = await joinedSocket(accessKey, vsn === '1.0.0' ? null : vsn);

    const beat = await s.request('phoenix', 'heartbeat', {});
    assert.deepEqual(beat.payload, { status: 'ok', response: {} });
    assert.equal(beat.topic, 'phoenix');
    if (vsn === '2.0.0') assert.equal(beat.raw.length, 5);
    else assert.deepEqual(Object.keys(beat.raw).sort(), ['event', 'payload', 'ref', 'topic']);

    const docReply = await s.request(CONTROL, 'doc', { query: rewardDoc() }, s.joinRef);
    assert.equal(docReply.payload.status, 'ok');
    const { subscriptionId } = docReply.payload.response;
    assert.match(subscriptionId, /^__absinthe__:doc:.+/);
    if (vsn === '2.0.0') assert.equal(docReply.joinRef, '1');

    const granted = (await h.control('POST', 'reward', {
      playerId: id, source: 'manual', balance: { ticket: 3 }, sourceData: { adminId: 7 },
    })).json.reward;
    const data = await s.waitFor((m) => m.event === 'subscription:data');
    assert.equal(data.topic, subscriptionId);
    assert.equal(data.payload.subscriptionId, subscriptionId);
    assert.equal(data.ref, null);
    const event = data.payload.result.data.newReward;
    assert.deepEqual(Object.keys(event), ['data', 'eventUuid', 'reward', 'timer']);
    assert.equal(event.reward.id, granted.id);
    assert.equal(event.reward.balance.ticket, 3);
    assert.deepEqual(event.reward.sourceData, { adminId: 7 });
    assert.equal(event.timer, null);

    const ack = await s.request(CONTROL, CONTROL, { event: 'confirmed', name: 'newReward', eventUuid: event.eventUuid }, s.joinRef);
    assert.equal(ack.payload.status, 'ok');
    const acks = (await h.control('GET', 'acks')).json.acks.filter((a) => a.playerId === id);
    assert.equal(acks.length, 1);
    assert.deepEqual(acks[0].payload, { event: 'confirmed', name: 'newReward', eventUuid: event.eventUuid });
    assert.equal(acks[0].matched, true);
    const player = (await h.control('GET', 'players')).json.players.find((p) => p.id === id);
    assert.deepEqual(player.unconfirmedEvents, []);
    await s.close();
  });
}

test('a timer event is delivered only to the launchTimer subscription, shaped by its document', async () => {
  const { accessKey, id } = await h.login('socket-timer');
  const s = await joinedSocket(accessKey, null);
  const rewards = (await s.request(CONTROL, 'doc', { query: rewardDoc() })).payload.response.subscriptionId;
  const timerDoc = text.subscriptionText([text.field('launchTimer', { sub: [text.field('eventUuid'), text.field('timer', { sub: [text.field('type')] })] })]);
  const timers = (await s.request(CONTROL, 'doc', { query: timerDoc })).payload.response.subscriptionId;
  assert.notEqual(rewards, timers);
  await h.control('POST', 'timer', { playerId: id, type: 'friendGift', inSeconds: 60 });
  const data = await s.waitFor((m) => m.event === 'subscription:data');
  assert.equal(data.topic, timers);
  assert.deepEqual(Object.keys(data.payload.result.data.launchTimer), ['eventUuid', 'timer']);
  assert.deepEqual(data.payload.result.data.launchTimer.timer, { type: 'friendGift' });
  await new Promise((r) => { setTimeout(r, 50); });
  assert.equal(s.messages.filter((m) => m.event === 'subscription:data').length, 1);
  await s.close();
});

test('an unconfirmed event is delivered again after the client subscribes anew on a new socket', async () => {
  const { accessKey, id } = await h.login('socket-redelivery');
  const first = await joinedSocket(accessKey, null);
  await first.request(CONTROL, 'doc', { query: rewardDoc() });
  await h.control('POST', 'reward', { playerId: id, source: 'manual', balance: { spin: 1 } });
  const lost = await first.waitFor((m) => m.event === 'subscription:data');
  await first.close();

  const second = await joinedSocket(accessKey, null);
  await second.request(CONTROL, 'doc', { query: rewardDoc() });
  const again = await second.waitFor((m) => m.event === 'subscription:data');
  assert.equal(again.payload.result.data.newReward.eventUuid, lost.payload.result.data.newReward.eventUuid);
  await second.request(CONTROL, CONTROL, { event: 'confirmed', name: 'newReward', eventUuid: lost.payload.result.data.newReward.eventUuid });
  await second.close();

  const third = await joinedSocket(accessKey, null);
  await third.request(CONTROL, 'doc', { query: rewardDoc() });
  await new Promise((r) => { setTimeout(r, 50); });
  assert.equal(third.messages.filter((m) => m.event === 'subscription:data').length, 0);
  await third.close();
});

test('the channel refuses what the protocol does not allow, with error replies', async () => {
  const { accessKey } = await h.login('socket-errors');
  const s = await TestSocket.open(h.origin, { access_key: accessKey });
  const early = await s.request(CONTROL, 'doc', { query: rewardDoc() });
  assert.deepEqual(early.payload, { status: 'error', response: { reason: 'unmatched topic' } });
  const other = await s.request('room:lobby', 'phx_join', {});
  assert.equal(other.payload.status, 'error');
  await s.request(CONTROL, 'phx_join', {});

  const invalid = await s.request(CONTROL, 'doc', { query: 'subscription{newReward{nope}}' });
  assert.equal(invalid.payload.status, 'error');
  assert.equal(invalid.payload.response.errors[0].code, 400);
  const query = await s.request(CONTROL, 'doc', { query: 'query{currentTime}' });
  assert.equal(query.payload.status, 'error');
  const badAck = await s.request(CONTROL, CONTROL, { event: 'confirm', name: 'newReward' });
  assert.equal(badAck.payload.status, 'error');
  const unknownAck = await s.request(CONTROL, CONTROL, { event: 'confirmed', name: 'newReward', eventUuid: null });
  assert.equal(unknownAck.payload.status, 'ok');
  const acks = (await h.control('GET', 'acks')).json.acks.slice(-2);
  assert.deepEqual(acks.map((a) => [a.valid, a.matched]), [[false, false], [true, false]]);
  await s.close();
});

test('a frame in the wrong framing or not JSON closes the socket with 1007', async () => {
  const { accessKey } = await h.login('socket-bad-frames');
  for (const [vsn, frame] of [[null, '["1","1","phoenix","heartbeat",{}]'], ['2.0.0', '{"topic":"phoenix","event":"heartbeat","payload":{},"ref":"1"}'], [null, '{"topic":']]) {
    const s = await TestSocket.open(h.origin, { access_key: accessKey }, vsn);
    s.sendRaw(frame);
    const { code } = await s.closed;
    assert.equal(code, 1007);
  }
});

test('a socket that sends nothing for the idle time is closed by the server', async () => {
  const quick = await start({ socketIdleMs: 150 });
  try {
    const { accessKey } = await quick.login('socket-idle');
    const s = await TestSocket.open(quick.origin, { access_key: accessKey });
    const { code } = await s.closed;
    assert.equal(code, 1000);
  } finally {
    await quick.close();
  }
});
