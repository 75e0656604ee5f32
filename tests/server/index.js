#!/usr/bin/env node
'use strict';
// Starts the local game server on 127.0.0.1 and prints one line "LISTENING 127.0.0.1:PORT" on
// standard output once it accepts connections. Everything else it says goes to standard error.

const { startServer } = require('./lib/server');

const USAGE = `usage: node index.js [options]
  --port N             port on 127.0.0.1 (0, the default, picks a free one)
  --score-key BASE64   the 32-byte score key (default: $WNX_SCORE_KEY, else a random key,
                       readable at GET /__control/score-key)
  --seed TEXT          makes access keys, hashes and event ids reproducible (default "local")
  --seed-file FILE     seed data (default data/seed.json)
  --schema FILE        GraphQL schema (default server/model/schema.graphql)
  --localization FILE  CSV served as the localisation file (default data/localization.csv)
  --ad-network NAME    first word of the ad-mediation members of the endpoint file (default AdNetwork)
  --socket-idle-ms N   close a socket that sent nothing for N ms (default 60000, 0 never)
  --no-stdin-watch     keep running when standard input (a pipe) closes
  --verbose            log requests and socket events to standard error`;

function parseArgs(argv) {
  const opts = { stdinWatch: true, verbose: false };
  const valueOf = (i, name) => {
    if (i + 1 >= argv.length) throw new Error(`${name} needs a value`);
    return argv[i + 1];
  };
  const integer = (text, name) => {
    if (!/^\d+$/.test(text)) throw new Error(`${name} must be a whole number`);
    return Number(text);
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    switch (a) {
      case '--port': opts.port = integer(valueOf(i, a), a); i++; break;
      case '--score-key': opts.scoreKey = valueOf(i, a); i++; break;
      case '--seed': opts.seed = valueOf(i, a); i++; break;
      case '--seed-file': opts.seedFile = valueOf(i, a); i++; break;
      case '--schema': opts.schemaFile = valueOf(i, a); i++; break;
      case '--localization': opts.localizationFile = valueOf(i, a); i++; break;
      case '--ad-network': opts.adNetworkName = valueOf(i, a); i++; break;
      case '--socket-idle-ms': opts.socketIdleMs = integer(valueOf(i, a), a); i++; break;
      case '--no-stdin-watch': opts.stdinWatch = false; break;
      case '--verbose': opts.verbose = true; break;
      case '-h': case '--help': opts.help = true; break;
      default: throw new Error(`unknown argument ${a}`);
    }
  }
  if (opts.port !== undefined && opts.port > 65535) throw new Error('--port must be at most 65535');
  return opts;
}

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`${e.message}\n${USAGE}\n`);
    process.exit(2);
  }
  if (opts.help) {
    process.stdout.write(`${USAGE}\n`);
    return;
  }
  const log = opts.verbose ? (line) => process.stderr.write(`[server] ${line}\n`) : () => {};
  let server;
  try {
    server = await startServer({
      ...opts,
      scoreKey: opts.scoreKey ?? process.env.WNX_SCORE_KEY,
      log: (line) => { if (opts.verbose || line.includes('failure')) process.stderr.write(`[server] ${line}\n`); },
    });
  } catch (e) {
    process.stderr.write(`cannot start: ${e.message}\n`);
    process.exit(1);
  }
  log(`endpoint file: ${server.origin}/version/prod-<version>/version_v2.json`);

  let stopping = false;
  const stop = async (why) => {
    if (stopping) return;
    stopping = true;
    log(`stopping (${why})`);
    await server.close();
    process.exit(0);
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
  // A parent that holds our standard input as a pipe ends us by closing it, even when it dies.
  if (opts.stdinWatch) {
    try {
      const stdin = require('node:fs').fstatSync(0);
      if (stdin.isFIFO() || stdin.isSocket()) {
        process.stdin.on('end', () => stop('standard input closed'));
        process.stdin.on('error', () => stop('standard input failed'));
        process.stdin.resume();
      }
    } catch {
      // No standard input at all: nothing to watch.
    }
  }
  process.stdout.write(`LISTENING ${server.host}:${server.port}\n`);
}

main();
