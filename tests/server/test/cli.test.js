'use strict';
// The command integration tests use: start, one machine-readable line, clean exits.

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawn } = require('node:child_process');

const INDEX = path.resolve(__dirname, '..', 'index.js');

function launch(args, env = {}) {
  const child = spawn(process.execPath, [INDEX, ...args], { stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env, ...env } });
  const exited = new Promise((resolve) => { child.on('exit', (code, signal) => resolve({ code, signal })); });
  let out = '';
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const listening = new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^LISTENING (127\.0\.0\.1):(\d+)$/m.exec(out);
      if (m) resolve(Number(m[2]));
    });
    exited.then(({ code }) => reject(new Error(`exited with ${code} before listening: ${err}`)));
  });
  return {
    child, exited, listening, output: () => out, errors: () => err,
  };
}

test('prints its port on one line, serves on 127.0.0.1 and exits cleanly on SIGTERM', async () => {
  const run = launch(['--port', '0', '--score-key', Buffer.alloc(32, 1).toString('base64')]);
  const port = await run.listening;
  assert.ok(port > 0);
  assert.equal(run.output(), `LISTENING 127.0.0.1:${port}\n`);
  const info = await (await fetch(`http://127.0.0.1:${port}/version/prod-1.0.0/version_v2.json`)).json();
  assert.equal(info.ApiUrl, `http://127.0.0.1:${port}/api`);
  const key = (await (await fetch(`http://127.0.0.1:${port}/__control/score-key`)).json()).scoreKey;
  assert.equal(key, Buffer.alloc(32, 1).toString('base64'));
  run.child.kill('SIGTERM');
  assert.deepEqual(await run.exited, { code: 0, signal: null });
});

test('exits when its parent closes the standard input pipe; takes the score key from the environment', async () => {
  const envKey = Buffer.alloc(32, 2).toString('base64');
  const run = launch(['--port', '0'], { WNX_SCORE_KEY: envKey });
  const port = await run.listening;
  const key = (await (await fetch(`http://127.0.0.1:${port}/__control/score-key`)).json()).scoreKey;
  assert.equal(key, envKey);
  run.child.stdin.end();
  assert.deepEqual(await run.exited, { code: 0, signal: null });
});

test('refuses bad arguments and a score key that is not 32 bytes', async () => {
  for (const args of [['--port', 'x'], ['--bogus'], ['--port', '0', '--score-key', 'c2hvcnQ=']]) {
    const run = launch(args);
    run.listening.catch(() => {});
    const { code } = await run.exited;
    assert.notEqual(code, 0, args.join(' '));
    assert.equal(run.output(), '');
  }
});
