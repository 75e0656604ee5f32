'use strict';
// Small HTTP helpers shared by the routes.

class HttpError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    let failed = false;
    req.on('data', (chunk) => {
      if (failed) return;
      size += chunk.length;
      if (size > limit) {
        failed = true;
        reject(new HttpError(413, `the body is larger than ${limit} bytes`));
        req.resume();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => { if (!failed) resolve(Buffer.concat(chunks)); });
    req.on('error', (e) => { if (!failed) { failed = true; reject(e); } });
  });
}

const utf8 = new TextDecoder('utf-8', { fatal: true });

function decodeUtf8(buffer) {
  try {
    return utf8.decode(buffer);
  } catch {
    throw new HttpError(400, 'the body is not valid UTF-8');
  }
}

function send(res, status, body, contentType = 'application/json; charset=utf-8', extraHeaders = {}) {
  const bytes = Buffer.isBuffer(body) ? body : Buffer.from(typeof body === 'string' ? body : JSON.stringify(body), 'utf8');
  res.writeHead(status, { 'Content-Type': contentType, 'Content-Length': bytes.length, ...extraHeaders });
  res.end(bytes);
}

/** Sends the first half of a body under the whole body's length and cuts the connection. */
function sendTruncated(res, status, body, contentType) {
  const bytes = Buffer.from(body, 'utf8');
  res.writeHead(status, { 'Content-Type': contentType, 'Content-Length': bytes.length });
  res.write(bytes.subarray(0, Math.floor(bytes.length / 2)), () => {
    res.socket?.destroy();
  });
}

const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

function isLoopback(address) {
  if (!address) return false;
  return address === '::1' || address.startsWith('127.') || address.startsWith('::ffff:127.');
}

/** The media type of a Content-Type header and whether its charset (if any) is UTF-8. */
function parseContentType(header) {
  if (typeof header !== 'string') return { type: null, utf8: true };
  const [type, ...params] = header.split(';').map((s) => s.trim());
  let isUtf8 = true;
  for (const p of params) {
    const [k, v] = p.split('=').map((s) => s.trim().toLowerCase());
    if (k === 'charset') isUtf8 = v === 'utf-8' || v === '"utf-8"' || v === 'utf8';
  }
  return { type: type.toLowerCase(), utf8: isUtf8 };
}

module.exports = {
  HttpError, readBody, decodeUtf8, send, sendTruncated, sleep, isLoopback, parseContentType,
};
