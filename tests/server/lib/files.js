'use strict';
// The static files the client fetches before it talks GraphQL: the per-version endpoint file
// (/version/prod-<version>/version_v2.json) and the localisation CSV.

const fs = require('node:fs');
const crypto = require('node:crypto');
const zlib = require('node:zlib');
const { ControlError } = require('./faults');
const { send, sendTruncated, sleep } = require('./http');
const { serveSpecialAvatar } = require('./avatars');

const ENDPOINT_PATH = /^\/version\/([^/]+)\/version_v2\.json$/;
const VERSION = /^[0-9A-Za-z._-]{1,32}$/;
const PREFIX = 'prod';

const MALFORMED = {
  endpoint: '{"ApiUrl": "http://',
  localization: 'this,is,not\nthe term table',
};

/** The endpoint file's members, addresses pointing at this server. */
function defaultEndpointFile(origin, adNetworkName) {
  const wsOrigin = origin.replace(/^http/, 'ws');
  return {
    SessionsUrl: `${origin}/sessions`,
    ApiUrl: `${origin}/api`,
    WebSocketUrl: `${wsOrigin}/socket`,
    [`${adNetworkName}CallbackUrl`]: `${origin}/ads`,
    LocalizationURL: `${origin}/localization.csv`,
    TermsAndConditionsUrl: `${origin}/terms`,
    [`${adNetworkName}AndroidKey`]: 'local-android-key',
    [`${adNetworkName}IOsKey`]: 'local-ios-key',
    ScheduleOverride: { UseOverride: false, GameOverrides: [] },
  };
}

function validateVersions(versions) {
  if (versions === undefined || versions === null) return null;
  if (!Array.isArray(versions) || versions.some((v) => typeof v !== 'string' || !VERSION.test(v))) {
    throw new ControlError('versions must be a list of version texts');
  }
  return versions;
}

function validateEndpointOverride(options) {
  const mode = options.mode ?? 'default';
  if (!['default', 'none', 'custom'].includes(mode)) throw new ControlError('mode must be default, none or custom');
  const out = { mode, versions: validateVersions(options.versions) };
  if (mode === 'default') {
    if (options.patch !== undefined && (typeof options.patch !== 'object' || options.patch === null || Array.isArray(options.patch))) {
      throw new ControlError('patch must be a JSON object of endpoint file members');
    }
    out.patch = options.patch ?? {};
  }
  if (mode === 'custom') {
    if (options.content === undefined) throw new ControlError('custom needs "content" (a JSON value or a text served as it is)');
    out.content = options.content;
    out.status = options.status ?? 200;
    if (!Number.isInteger(out.status) || out.status < 200 || out.status > 599) throw new ControlError('status must be an HTTP status');
  }
  return out;
}

function validateLocalizationOverride(options) {
  const mode = options.mode ?? 'custom';
  if (!['none', 'custom'].includes(mode)) throw new ControlError('mode must be none or custom');
  const out = { mode };
  if (mode === 'custom') {
    if (typeof options.content !== 'string') throw new ControlError('custom needs a text "content"');
    out.content = options.content;
    out.status = options.status ?? 200;
    if (!Number.isInteger(out.status) || out.status < 200 || out.status > 599) throw new ControlError('status must be an HTTP status');
  }
  return out;
}

const PICTURE_PATH = /^\/pictures\/([A-Za-z0-9_.-]+)$/;

function crc32(buf) {
  let c;
  let crc = 0xffffffff;
  for (let n = 0; n < buf.length; n++) {
    c = (crc ^ buf[n]) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** A width x height PNG of one RGBA colour. */
function solidPng(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 4).map((_, i) => rgba[i % 4])]);
  const raw = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header), pngChunk('IDAT', zlib.deflateSync(raw)), pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

class FileRoutes {
  constructor({
    faults, recorder, endpointOverride, localizationOverride, localizationPath, adNetworkName,
  }) {
    this.faults = faults;
    this.recorder = recorder;
    this.endpointOverride = endpointOverride;
    this.localizationOverride = localizationOverride;
    this.localizationText = fs.readFileSync(localizationPath, 'utf8');
    this.adNetworkName = adNetworkName;
    this.origin = null; // set once the port is known
  }

  endpointFile() { return defaultEndpointFile(this.origin, this.adNetworkName); }

  /** Answers true when the request was an endpoint file or localisation request. */
  async handle(req, res, url) {
    if (req.method !== 'GET' && req.method !== 'HEAD') return false;
    const m = ENDPOINT_PATH.exec(url.pathname);
    if (m) {
      await this._serveEndpoint(req, res, m[1]);
      return true;
    }
    if (url.pathname === '/localization.csv') {
      await this._serveLocalization(req, res);
      return true;
    }
    const picture = PICTURE_PATH.exec(url.pathname);
    if (picture) {
      if (serveSpecialAvatar(req, res, picture[1], { recorder: this.recorder, send, solidPng, pngChunk })) return true;
      this._servePicture(req, res, picture[1]);
      return true;
    }
    if (url.pathname === '/terms') {
      send(res, 200, '<html><head><title>Terms</title></head><body><h1>Terms and conditions</h1><p>Local test server.</p></body></html>', 'text/html; charset=utf-8');
      return true;
    }
    return false;
  }

  // Remote pictures: any name under /pictures/ is a small PNG of a colour derived from the name;
  // "missing" answers 404 and "broken" a body that is no picture.
  _servePicture(req, res, name) {
    const entry = { method: req.method, path: req.url, target: 'picture' };
    if (name.startsWith('missing')) {
      entry.status = 404;
      send(res, 404, 'not found', 'text/plain; charset=utf-8');
    } else if (name.startsWith('broken')) {
      entry.status = 200;
      send(res, 200, 'this is not a picture', 'image/png');
    } else {
      entry.status = 200;
      const hash = crypto.createHash('sha256').update(name).digest();
      send(res, 200, solidPng(2, 2, [hash[0], hash[1], hash[2], 255]), 'image/png');
    }
    this.recorder.file(entry);
  }

  async _withFaults(target, res, entry, serve) {
    const delay = this.faults.take('delay', target);
    if (delay) {
      const era = this.faults.era;
      entry.delayedMs = delay.ms;
      await sleep(delay.ms);
      if (this.faults.era !== era) {
        res.destroy();
        return;
      }
    }
    const fault = this.faults.take('fail', target);
    if (fault) {
      entry.fault = { id: fault.id, mode: fault.mode };
      const { status, body, type } = serve();
      if (fault.mode === 'http500') {
        entry.status = fault.code >= 500 && fault.code <= 599 ? fault.code : 500;
        send(res, entry.status, `<html><body><h1>${entry.status} Internal Server Error</h1></body></html>`, 'text/html; charset=utf-8');
      } else if (fault.mode === 'malformedJson') {
        entry.status = 200;
        send(res, 200, MALFORMED[target], type);
      } else {
        entry.status = status;
        sendTruncated(res, status, body, type);
      }
    } else {
      const { status, body, type } = serve();
      entry.status = status;
      send(res, status, body, type);
    }
    this.recorder.file(entry);
  }

  async _serveEndpoint(req, res, folder) {
    const entry = { kind: 'endpoint', path: req.url };
    await this._withFaults('endpoint', res, entry, () => {
      const notFound = { status: 404, body: '<html><body><h1>404 Not Found</h1></body></html>', type: 'text/html; charset=utf-8' };
      const dash = folder.indexOf('-');
      const prefix = dash > 0 ? folder.slice(0, dash) : null;
      const version = dash > 0 ? folder.slice(dash + 1) : null;
      if (prefix !== PREFIX || !VERSION.test(version)) return notFound;
      entry.version = version;
      const o = this.endpointOverride.current();
      if (o) entry.override = o.mode;
      if (o && o.mode === 'none') return notFound;
      if (o && o.versions && !o.versions.includes(version)) return notFound;
      if (o && o.mode === 'custom') {
        const body = typeof o.content === 'string' ? o.content : JSON.stringify(o.content);
        return { status: o.status, body, type: 'application/json; charset=utf-8' };
      }
      const file = { ...this.endpointFile(), ...(o ? o.patch : {}) };
      return { status: 200, body: JSON.stringify(file, null, 2), type: 'application/json; charset=utf-8' };
    });
  }

  async _serveLocalization(req, res) {
    const entry = { kind: 'localization', path: req.url };
    await this._withFaults('localization', res, entry, () => {
      const o = this.localizationOverride.current();
      if (o) entry.override = o.mode;
      if (o && o.mode === 'none') return { status: 404, body: 'not found', type: 'text/plain; charset=utf-8' };
      const body = o ? o.content : this.localizationText;
      return { status: o ? o.status : 200, body, type: 'text/csv; charset=utf-8' };
    });
  }
}

module.exports = {
  FileRoutes, defaultEndpointFile, validateEndpointOverride, validateLocalizationOverride,
};
