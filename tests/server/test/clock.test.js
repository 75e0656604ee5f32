'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

function collect(accessKey, type) {
  return h.send('mutation', [text.field('collectTimer', { args: [['type', text.enumValue(type)]], sub: text.allFields(h.server.schema, 'Timer') })], accessKey);
}

test('a hurried clock runs a timer out: it can be collected at once, and the time of day moves with it', async () => {
  const { accessKey } = await h.login('clock-timer');
  assert.equal((await collect(accessKey, 'TICKET')).json.errors[0].details.code, 'timer_running');

  const before = (await h.control('GET', 'clock')).json;
  assert.equal(before.offsetMs, 0);
  // The seeded ticket timer ends an hour after the player's first login.
  const hurried = await h.control('POST', 'clock', { advanceSeconds: 3600 });
  assert.equal(hurried.json.offsetMs, 3600 * 1000);
  assert.ok(Date.parse(hurried.json.now) - Date.parse(before.now) >= 3600 * 1000);

  const res = await collect(accessKey, 'TICKET');
  const timer = res.json.data.collectTimer;
  assert.ok(timer, res.raw);
  assert.ok(Date.parse(timer.finishAt) >= Date.parse(hurried.json.now) + 4 * 3600 * 1000 - 1000, 'restarted on the hurried clock');
  assert.equal((await collect(accessKey, 'TICKET')).json.errors[0].details.code, 'timer_running', 'collected once');

  const now = await h.send('query', [text.field('currentTime')], accessKey);
  assert.ok(Date.parse(now.json.data.currentTime) - Date.now() > 3590 * 1000);
});

test('the clock never goes back, and a reset of the state sets it back to the real one', async () => {
  for (const body of [{ advanceSeconds: -1 }, { advanceSeconds: 'soon' }, {}]) {
    const res = await h.control('POST', 'clock', body);
    assert.equal(res.status, 400, JSON.stringify(body));
    assert.equal(res.json.ok, false);
  }
  await h.control('POST', 'clock', { advanceSeconds: 60 });
  await h.control('POST', 'reset', {});
  assert.ok((await h.control('GET', 'clock')).json.offsetMs > 0, 'a reset of faults and logs keeps it');
  await h.control('POST', 'reset', { state: true });
  assert.equal((await h.control('GET', 'clock')).json.offsetMs, 0);
});
