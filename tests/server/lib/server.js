'use strict';
// Assembles the local game server on one loopback port: GraphQL at /api, the subscription
// socket at /socket/websocket, the endpoint file, the localisation CSV and the control API.

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const crypto = require('node:crypto');
const { loadSchema, DEFAULT_SCHEMA_PATH } = require('./schema');
const { GameState } = require('./state');
const { buildRootValues } = require('./resolvers');
const { Faults, Override } = require('./faults');
const { Recorder } = require('./recorder');
const { SocketHub } = require('./phoenix');
const { ApiHandler } = require('./api');
const { FileRoutes } = require('./files');
const { ControlApi } = require('./control');
const { HelpDesk } = require('./helpdesk');
const { parseScoreKey } = require('./score');
const { send } = require('./http');
const { ServerError } = require('./errors');

const HOST = '127.0.0.1';
const DATA = path.resolve(__dirname, '..', 'data');

/**
 * Starts a server. Answers {port, origin, endpointFile(), close(), state, faults, recorder, hub}.
 * @param {object} [options]
 * @param {number} [options.port] 0 picks a free port
 * @param {string} [options.scoreKey] Base64 of the 32-byte score key; a random key when absent
 * @param {string|number} [options.seed] makes access keys, hashes and event ids reproducible
 * @param {string} [options.seedFile] seed data file
 * @param {string} [options.schemaFile] GraphQL schema file
 * @param {string} [options.localizationFile] CSV served as the localisation file
 * @param {string} [options.adNetworkName] first word of the ad-mediation members of the endpoint file
 * @param {number} [options.socketIdleMs] a socket silent this long is closed (0: never)
 * @param {() => number} [options.clock] milliseconds since the epoch
 * @param {(line: string) => void} [options.log]
 */
async function startServer(options = {}) {
  const log = options.log || (() => {});
  const clock = options.clock || (() => Date.now());
  const scoreKey = options.scoreKey ? parseScoreKey(options.scoreKey) : crypto.randomBytes(32);
  const schema = loadSchema(options.schemaFile || DEFAULT_SCHEMA_PATH);
  const seed = JSON.parse(fs.readFileSync(options.seedFile || path.join(DATA, 'seed.json'), 'utf8'));
  const state = new GameState({
    seed, seedValue: options.seed ?? 'local', clock, scoreKey,
  });
  const faults = new Faults(clock);
  const recorder = new Recorder(clock);
  const endpointOverride = new Override(clock);
  const localizationOverride = new Override(clock);
  const hub = new SocketHub({
    schema, state, faults, recorder, idleMs: options.socketIdleMs ?? 60000, log,
  });
  const api = new ApiHandler({
    schema, state, faults, recorder, rootValues: buildRootValues(schema), log,
  });
  const files = new FileRoutes({
    faults,
    recorder,
    endpointOverride,
    localizationOverride,
    localizationPath: options.localizationFile || path.join(DATA, 'localization.csv'),
    adNetworkName: options.adNetworkName || 'AdNetwork',
  });
  const helpDesk = new HelpDesk({ log });
  const control = new ControlApi({
    schema, state, faults, recorder, hub, endpointOverride, localizationOverride, scoreKey, log,
  });

  // The ad network's callback for a watched rewarded video (also sent by the client itself when
  // it skips the video); its query carries the user, the offered lots and an optional boost.
  const adCallback = (req, res, url) => {
    const params = Object.fromEntries(url.searchParams);
    const entry = { method: req.method, path: req.url, params };
    try {
      if (req.method !== 'GET') throw new ServerError(405, 'the ad callback takes GET requests only');
      const reward = state.adCallback(params);
      entry.status = 200;
      entry.rewardId = reward ? reward.id : null;
      send(res, 200, { ok: true, rewardId: entry.rewardId });
    } catch (e) {
      if (!(e instanceof ServerError)) throw e;
      entry.status = e.code >= 400 && e.code < 600 ? e.code : 400;
      send(res, entry.status, { ok: false, error: e.message });
    }
    recorder.file(entry);
    log(`GET /ads ${entry.status}`);
  };

  const server = http.createServer(async (req, res) => {
    try {
      const url = new URL(req.url, `http://${HOST}`);
      if (url.pathname === '/api') await api.handle(req, res);
      else if (helpDesk.matches(url)) await helpDesk.handle(req, res, url);
      else if (control.matches(url)) await control.handle(req, res, url);
      else if (url.pathname === '/ads') adCallback(req, res, url);
      else if (!(await files.handle(req, res, url))) send(res, 404, 'not found', 'text/plain; charset=utf-8');
    } catch (e) {
      log(`request failure: ${e.stack || e}`);
      if (!res.headersSent) send(res, 500, 'internal server error', 'text/plain; charset=utf-8');
      else res.destroy();
    }
  });
  server.on('upgrade', (req, socket, head) => {
    socket.on('error', () => {});
    let url;
    try {
      url = new URL(req.url, `http://${HOST}`);
    } catch {
      socket.destroy();
      return;
    }
    if (url.pathname !== '/socket/websocket') {
      socket.end('HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
      return;
    }
    hub.handleUpgrade(req, socket, head, url);
  });
  server.on('clientError', (err, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 0, HOST, () => { server.off('error', reject); resolve(); });
  });
  const { port } = server.address();
  const origin = `http://${HOST}:${port}`;
  files.origin = origin;

  let closing = null;
  const close = () => {
    if (!closing) {
      closing = new Promise((resolve) => {
        hub.shutdown();
        server.close(() => resolve());
        server.closeAllConnections();
      });
    }
    return closing;
  };

  return {
    port,
    host: HOST,
    origin,
    scoreKey,
    endpointFile: () => files.endpointFile(),
    close,
    state,
    faults,
    recorder,
    hub,
    schema,
  };
}

module.exports = { startServer, HOST };
