'use strict';
// The npm Phoenix client, an implementation independent of this server, speaks to it in its
// default framing (V2): join, subscription document, pushed event, acknowledgement, heartbeats.

const test = require('node:test');
const assert = require('node:assert/strict');
const WebSocket = require('ws');
const { Socket } = require('phoenix');
const { start, text } = require('./support/harness');

const CONTROL = '__absinthe__:control';

function receive(push) {
  return new Promise((resolve, reject) => {
    push.receive('ok', resolve).receive('error', (e) => reject(new Error(JSON.stringify(e)))).receive('timeout', () => reject(new Error('timeout')));
  });
}

test('the Phoenix client joins, subscribes, receives a pushed event and acknowledges it', async () => {
  const h = await start();
  const { accessKey, id } = await h.login('phoenix-client');
  const socket = new Socket(`${h.origin.replace('http', 'ws')}/socket`, {
    transport: WebSocket, params: { access_key: accessKey }, heartbeatIntervalMs: 250, reconnectAfterMs: () => 60000,
  });
  const closes = [];
  socket.onClose((e) => closes.push(e));
  const data = [];
  let onData = () => {};
  socket.onMessage((m) => {
    if (m.event === 'subscription:data') { data.push(m); onData(); }
  });
  try {
    socket.connect();
    const channel = socket.channel(CONTROL, {});
    assert.deepEqual(await receive(channel.join()), {});
    const doc = text.subscriptionText([text.field('newReward', { sub: text.allFields(h.server.schema, 'SocketEvent') })]);
    const { subscriptionId } = await receive(channel.push('doc', { query: doc }));
    assert.match(subscriptionId, /^__absinthe__:doc:/);

    const arrived = new Promise((resolve) => { onData = resolve; });
    const { reward } = (await h.control('POST', 'reward', { playerId: id, source: 'manual', balance: { spin: 2 } })).json;
    await arrived;
    const [message] = data;
    assert.equal(message.topic, subscriptionId);
    assert.equal(message.payload.subscriptionId, subscriptionId);
    const event = message.payload.result.data.newReward;
    assert.equal(event.reward.id, reward.id);

    assert.deepEqual(await receive(channel.push(CONTROL, { event: 'confirmed', name: 'newReward', eventUuid: event.eventUuid })), {});
    const [ack] = (await h.control('GET', 'acks')).json.acks;
    assert.equal(ack.matched, true);

    // Heartbeats pass; each is answered, so the client keeps its socket.
    let beats = [];
    let replies = [];
    for (let waited = 0; waited < 10000 && replies.length < 2; waited += 50) {
      await new Promise((r) => { setTimeout(r, 50); });
      const frames = (await h.control('GET', 'frames')).json.frames.filter((f) => f.message && f.message.topic === 'phoenix');
      beats = frames.filter((f) => f.direction === 'in');
      replies = frames.filter((f) => f.direction === 'out');
    }
    assert.ok(replies.length >= 2, `${replies.length} heartbeat replies`);
    assert.ok(beats.every((f) => Array.isArray(JSON.parse(f.text))));
    assert.ok(replies.every((f) => f.message.event === 'phx_reply' && f.message.payload.status === 'ok'));
    assert.deepEqual(closes, []);
    assert.equal((await h.control('GET', 'sockets')).json.sockets[0].vsn, '2.0.0');
  } finally {
    socket.disconnect();
    await h.close();
  }
});
