'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, TestSocket, text } = require('./support/harness');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());
test.afterEach(() => h.control('DELETE', 'faults'));

const timeQuery = [text.field('currentTime')];

test('each HTTP failure mode hits the next requests only, then the server answers normally', async () => {
  const { accessKey } = await h.login('control-fail');
  const expectations = {
    http500: (r) => { assert.equal(r.status, 503); assert.match(r.raw, /<html>/); assert.equal(r.json, null); },
    graphqlErrors: (r) => { assert.equal(r.status, 200); assert.deepEqual(r.json.data, null); assert.equal(r.json.errors[0].code, 401); },
    malformedJson: (r) => { assert.equal(r.status, 200); assert.equal(r.json, null); },
  };
  for (const [mode, check] of Object.entries(expectations)) {
    const code = mode === 'http500' ? 503 : 401;
    await h.control('POST', 'fail', { mode, count: 2, code });
    for (let i = 0; i < 2; i++) check(await h.send('query', timeQuery, accessKey));
    const ok = await h.send('query', timeQuery, accessKey);
    assert.match(ok.json.data.currentTime, /Z$/, mode);
  }
  await h.control('POST', 'fail', { mode: 'truncated' });
  await assert.rejects(h.send('query', timeQuery, accessKey));
  assert.ok((await h.send('query', timeQuery, accessKey)).json.data);
});

test('a failure can target one root field, and can let the operation run before the reply is lost', async () => {
  const { accessKey, id } = await h.login('control-match');
  await h.control('POST', 'fail', { mode: 'truncated', match: 'reduceBalance', execute: true });
  assert.ok((await h.send('query', timeQuery, accessKey)).json.data, 'other fields pass');
  const before = h.server.state.playerById(id).balance.ticket;
  await assert.rejects(h.send('mutation', [text.field('reduceBalance', { args: [['extra', text.input([['ticket', 1]])]] })], accessKey));
  assert.equal(h.server.state.playerById(id).balance.ticket, before - 1, 'the spend happened, only its reply was cut');
  const entry = (await h.control('GET', 'requests')).json.requests.filter((r) => r.fault).at(-1);
  assert.deepEqual(entry.fault.mode, 'truncated');
  assert.deepEqual(entry.rootFields, ['reduceBalance']);
});

test('a failure can let the first matching requests pass and hit the next one', async () => {
  const { accessKey } = await h.login('control-skip');
  await h.control('POST', 'fail', { mode: 'http500', skip: 2, code: 503 });
  for (let i = 0; i < 2; i++) assert.equal((await h.send('query', timeQuery, accessKey)).status, 200, `request ${i + 1} passes`);
  assert.equal((await h.send('query', timeQuery, accessKey)).status, 503, 'the third fails');
  assert.equal((await h.send('query', timeQuery, accessKey)).status, 200, 'and only the third');
  assert.deepEqual((await h.control('GET', 'faults')).json.faults, [], 'used up');
  // A skipped request of another root field does not count.
  await h.control('POST', 'fail', { mode: 'http500', skip: 1, match: 'currentTime' });
  assert.equal((await h.control('POST', 'fail', { mode: 'http500', skip: -1 })).status, 400);
});

test('a delay holds replies back for the given time', async () => {
  const { accessKey } = await h.login('control-delay');
  await h.control('POST', 'delay', { ms: 300 });
  const t0 = Date.now();
  await h.send('query', timeQuery, accessKey);
  assert.ok(Date.now() - t0 >= 280);
  const t1 = Date.now();
  await h.send('query', timeQuery, accessKey);
  assert.ok(Date.now() - t1 < 250);
});

test('a delay after execution charges at once and holds only the reply back', async () => {
  const { accessKey, id } = await h.login('control-delay-after');
  await h.control('POST', 'delay', { ms: 600, match: 'reduceBalance', afterExecute: true });
  const spent = h.send('mutation', [text.field('reduceBalance', { args: [['extra', text.input([['ticket', 1]])]] })], accessKey);
  await new Promise((r) => setTimeout(r, 200));
  const ticket = (await h.control('GET', 'players')).json.players.find((p) => p.id === id).balance.ticket;
  assert.equal(ticket, 4, 'charged before the reply left');
  assert.ok((await spent).json.data.reduceBalance.ticket.hash);
  assert.equal((await h.control('POST', 'delay', { ms: 1, afterExecute: 'yes' })).status, 400);
});

test('a reset drops the requests held back before it: they are neither run nor logged', async () => {
  const { accessKey, id } = await h.login('control-held');
  h.server.state.playerById(id).balance.ticket = 3;
  await h.control('POST', 'delay', { ms: 300, match: 'reduceBalance' });
  const held = h.send('mutation', [text.field('reduceBalance', { args: [['extra', text.input([['ticket', 1]])]] })], accessKey);
  await new Promise((resolve) => { setTimeout(resolve, 50); });
  await h.control('POST', 'reset', {});
  await assert.rejects(held, 'the held request is dropped');
  assert.equal(h.server.state.playerById(id).balance.ticket, 3, 'not run');
  assert.deepEqual((await h.control('GET', 'requests')).json.requests, [], 'not in the log of the next test');
});

test('faults end by themselves after their time to live', async () => {
  let now = Date.now();
  const timed = await start({ clock: () => now });
  try {
    const { accessKey } = await timed.login('control-ttl');
    await timed.control('POST', 'fail', { mode: 'http500', count: 100, ttlMs: 1000 });
    assert.equal((await timed.send('query', timeQuery, accessKey)).status, 500);
    now += 1001;
    assert.equal((await timed.send('query', timeQuery, accessKey)).status, 200);
    assert.deepEqual((await timed.control('GET', 'faults')).json.faults, []);
  } finally {
    await timed.close();
  }
});

test('fault requests with unbounded or unknown values are refused', async () => {
  const cases = [
    ['fail', { mode: 'explode' }], ['fail', { mode: 'http500', count: 0 }], ['fail', { mode: 'http500', ttlMs: 3600000 }],
    ['fail', { mode: 'graphqlErrors', target: 'endpoint' }], ['delay', {}], ['delay', { ms: 10 ** 7 }],
    ['refuse-sockets', { status: 200 }], ['close-sockets', { code: 1006 }], ['timer', { type: 'ticket', finishAt: 'soon' }],
  ];
  await h.login('control-refused');
  for (const [path, body] of cases) {
    const res = await h.control('POST', path, body);
    assert.equal(res.status, 400, `${path} ${JSON.stringify(body)}`);
    assert.equal(res.json.ok, false);
  }
  assert.equal((await h.control('GET', 'nothing-here')).status, 404);
});

test('sockets can be refused for a count of attempts, closed with a code, or dropped', async () => {
  const { accessKey } = await h.login('control-sockets');
  await h.control('POST', 'refuse-sockets', { count: 2, status: 503 });
  for (let i = 0; i < 2; i++) await assert.rejects(TestSocket.open(h.origin, { access_key: accessKey }), (e) => e.status === 503);
  const a = await TestSocket.open(h.origin, { access_key: accessKey });
  assert.deepEqual((await h.control('POST', 'close-sockets', { code: 4001, reason: 'test' })).json.closed, 1);
  assert.deepEqual(await a.closed, { code: 4001, reason: 'test' });
  const b = await TestSocket.open(h.origin, { access_key: accessKey });
  await h.control('POST', 'close-sockets', { mode: 'drop' });
  assert.equal((await b.closed).code, 1006, 'cut without a close frame');
  const attempts = (await h.control('GET', 'socket-attempts')).json.socketAttempts.map((x) => x.status);
  assert.deepEqual(attempts.slice(-4), [503, 503, 101, 101]);
});

test('raw frames reach the client as given', async () => {
  const { accessKey, id } = await h.login('control-frames');
  const s = await TestSocket.open(h.origin, { access_key: accessKey });
  await h.control('POST', 'socket-frame', { playerId: id, message: { topic: '__absinthe__:doc', event: 'subscription:data', payload: { x: 1 } } });
  await h.control('POST', 'socket-frame', { playerId: id, text: '{"topic":"__absinthe__:doc:1","event":"subscription:data","payload":{"result":{"data":{}}},"ref":null}' });
  await s.waitFor((m) => m.topic === '__absinthe__:doc:1');
  assert.deepEqual(s.messages.map((m) => m.topic), ['__absinthe__:doc', '__absinthe__:doc:1']);
  // A raw event on any subscription field, with an event id of the test's choosing.
  await s.request('__absinthe__:control', 'phx_join', {});
  const doc = await s.request('__absinthe__:control', 'doc', { query: 'subscription{wonGold{eventUuid data}}' });
  const pushed = await h.control('POST', 'push', { playerId: id, field: 'wonGold', event: { eventUuid: 'gold-1', data: { prize: 'gold' } } });
  assert.equal(pushed.json.deliveries, 1);
  const m = await s.waitFor((x) => x.topic === doc.payload.response.subscriptionId);
  assert.deepEqual(m.payload.result.data, { wonGold: { eventUuid: 'gold-1', data: { prize: 'gold' } } });
  await s.close();
});

test('the endpoint file answers at the version address, and can be replaced, limited to versions, or withheld', async () => {
  const file = (v) => fetch(`${h.origin}/version/prod-${v}/version_v2.json`);
  const res = await file('1.2.7');
  assert.equal(res.status, 200);
  const info = await res.json();
  assert.equal(info.ApiUrl, `${h.origin}/api`);
  assert.equal(info.WebSocketUrl, `${h.origin.replace('http', 'ws')}/socket`);
  assert.equal(info.LocalizationURL, `${h.origin}/localization.csv`);
  for (const member of ['SessionsUrl', 'AdNetworkCallbackUrl', 'TermsAndConditionsUrl', 'AdNetworkAndroidKey', 'AdNetworkIOsKey', 'ScheduleOverride']) {
    assert.ok(info[member], member);
  }
  assert.equal('ServerDisabled' in info, false);
  assert.equal((await fetch(`${h.origin}/version/dev-1.2.7/version_v2.json`)).status, 404);

  // Only the major-version file answers: the client's fallback road.
  await h.control('POST', 'endpoint-file', { versions: ['1.2.0'], patch: { ServerDisabled: { MessageType: 'maintenance', ButtonLocKey: 'Button_Quit' } } });
  assert.equal((await file('1.2.7')).status, 404);
  const fallback = await (await file('1.2.0')).json();
  assert.equal(fallback.ServerDisabled.MessageType, 'maintenance');

  await h.control('POST', 'endpoint-file', { mode: 'custom', content: '<html>oops</html>', status: 502, count: 1 });
  const custom = await file('1.2.7');
  assert.equal(custom.status, 502);
  assert.equal(await custom.text(), '<html>oops</html>');
  assert.equal((await file('1.2.7')).status, 200, 'the count of one ran out');

  await h.control('POST', 'endpoint-file', { mode: 'none' });
  assert.equal((await file('1.2.7')).status, 404);
  await h.control('POST', 'fail', { target: 'endpoint', mode: 'malformedJson' });
  await h.control('DELETE', 'faults');
  assert.equal((await file('1.2.7')).status, 200);
});

test('the localisation CSV is served, and can be replaced, failed or withheld', async () => {
  const csv = await fetch(`${h.origin}/localization.csv`);
  assert.equal(csv.status, 200);
  const body = await csv.text();
  assert.ok(body.startsWith('Key,Type,Desc,'));
  assert.ok(body.includes('ServerMessage_Maintenance'));
  await h.control('POST', 'localization', { content: 'Key,Type,Desc,English\nHello,Text,,Hi\n' });
  assert.equal(await (await fetch(`${h.origin}/localization.csv`)).text(), 'Key,Type,Desc,English\nHello,Text,,Hi\n');
  await h.control('POST', 'localization', { mode: 'none' });
  assert.equal((await fetch(`${h.origin}/localization.csv`)).status, 404);
  await h.control('DELETE', 'faults');
  await h.control('POST', 'fail', { target: 'localization', mode: 'http500' });
  assert.equal((await fetch(`${h.origin}/localization.csv`)).status, 500);
  assert.equal((await fetch(`${h.origin}/localization.csv`)).status, 200);
  const files = (await h.control('GET', 'files')).json.files;
  assert.deepEqual(files.slice(-2).map((f) => f.status), [500, 200]);
});

test('reset forgets faults and logs, and with state every player', async () => {
  await h.login('control-reset');
  await h.control('POST', 'fail', { mode: 'http500', count: 5 });
  await h.control('POST', 'reset', {});
  assert.deepEqual((await h.control('GET', 'faults')).json.faults, []);
  assert.deepEqual((await h.control('GET', 'requests')).json.requests, []);
  assert.ok((await h.control('GET', 'players')).json.players.length > 0);
  await h.control('POST', 'reset', { state: true });
  assert.deepEqual((await h.control('GET', 'players')).json.players, []);
});

test('a stalled socket upgrade is neither answered nor refused until its hold time ends', async () => {
  const { accessKey } = await h.login('control-stall');
  await h.control('POST', 'stall-sockets', { count: 1, holdMs: 300 });
  const t0 = Date.now();
  const outcome = await TestSocket.open(h.origin, { access_key: accessKey }).then(() => 'open', (e) => e.code ?? e.message);
  assert.notEqual(outcome, 'open');
  assert.ok(Date.now() - t0 >= 250, 'held for about holdMs');
  const attempts = (await h.control('GET', 'socket-attempts')).json.socketAttempts;
  assert.equal(attempts.at(-1).reason, 'stalled');
  const s = await TestSocket.open(h.origin, { access_key: accessKey });
  await s.close();
  assert.equal((await h.control('POST', 'stall-sockets', { holdMs: 0 })).status, 400);
});

test('the request log keeps every header line as sent, in order', async () => {
  const { accessKey } = await h.login('control-headers');
  await h.control('POST', 'reset', {});
  await h.send('query', timeQuery, accessKey);
  const [entry] = (await h.control('GET', 'requests')).json.requests;
  const names = entry.rawHeaders.map(([name]) => name.toLowerCase());
  assert.ok(names.includes('authorization') && names.includes('content-type'));
  assert.equal(entry.rawHeaders.find(([name]) => name.toLowerCase() === 'authorization')[1], accessKey);
  assert.ok(names.indexOf('content-type') < names.indexOf('authorization'));
});

test('DELETE faults clears the faults and file replacements, and GET only lists them', async () => {
  await h.control('POST', 'fail', { mode: 'http500', count: 5 });
  assert.equal((await h.control('GET', 'faults')).json.faults.length, 1);
  assert.equal((await h.control('GET', 'faults')).json.faults.length, 1, 'reading does not clear');
  assert.equal((await h.control('DELETE', 'faults')).status, 200);
  assert.deepEqual((await h.control('GET', 'faults')).json.faults, []);
});
