'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start } = require('./support/harness');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());
test.afterEach(() => h.control('DELETE', 'helpdesk'));

const ticket = (subject = 'Ann #42 Hello') => JSON.stringify({
  request: {
    fields: { 114095581214: '42' },
    subject,
    comment: { body: 'Hello' },
    requester: { name: 'Ann', email: 'ann@example.com' },
  },
});

test('a well-formed request is filed as a ticket and answered 201', async () => {
  const reply = await h.post('/api/v2/requests', ticket(), { 'Content-Type': 'application/json' });
  assert.equal(reply.status, 201);
  assert.equal(reply.json.request.subject, 'Ann #42 Hello');
  const { json } = await h.control('GET', 'helpdesk');
  assert.equal(json.tickets.length, 1);
  assert.equal(json.tickets[0].request.requester.email, 'ann@example.com');
  assert.equal(json.tickets[0].body, ticket(), 'the body is kept as it came');
});

test('malformed requests are refused and file nothing', async () => {
  const cases = [
    { what: 'not JSON', body: '{"request":', type: 'application/json', status: 400 },
    { what: 'no subject', body: JSON.stringify({ request: { fields: {}, comment: { body: 'x' }, requester: { name: 'a', email: 'b' } } }), type: 'application/json', status: 422 },
    { what: 'a field that is no text', body: JSON.stringify({ request: { fields: { 1: 2 }, subject: 's', comment: { body: 'x' }, requester: { name: 'a', email: 'b' } } }), type: 'application/json', status: 422 },
    { what: 'another media type', body: ticket(), type: 'text/plain', status: 415 },
  ];
  for (const c of cases) {
    const reply = await h.post('/api/v2/requests', c.body, { 'Content-Type': c.type });
    assert.equal(reply.status, c.status, c.what);
  }
  assert.equal((await h.control('GET', 'helpdesk')).json.tickets.length, 0);
});

test('scripted answers hit the next requests only, then tickets are filed again', async () => {
  assert.equal((await h.control('POST', 'helpdesk', { status: 503, count: 2 })).status, 200);
  for (let i = 0; i < 2; i++) assert.equal((await h.post('/api/v2/requests', ticket(), { 'Content-Type': 'application/json' })).status, 503);
  assert.equal((await h.post('/api/v2/requests', ticket(), { 'Content-Type': 'application/json' })).status, 201);
  await h.control('POST', 'helpdesk', { mode: 'drop' });
  await assert.rejects(h.post('/api/v2/requests', ticket(), { 'Content-Type': 'application/json' }));
  assert.equal((await h.control('GET', 'helpdesk')).json.tickets.length, 1);
  await h.control('POST', 'helpdesk', { mode: 'delay', ms: 150 });
  const started = Date.now();
  assert.equal((await h.post('/api/v2/requests', ticket(), { 'Content-Type': 'application/json' })).status, 201);
  assert.ok(Date.now() - started >= 140, 'the ticket is filed after the delay');
  assert.equal((await h.control('GET', 'helpdesk')).json.tickets.length, 2);
  assert.equal((await h.control('POST', 'helpdesk', { status: 99 })).status, 400);
  assert.equal((await h.control('POST', 'helpdesk', { mode: 'delay', ms: -1 })).status, 400);
  assert.equal((await h.control('POST', 'helpdesk', { mode: 'later' })).status, 400);
});
