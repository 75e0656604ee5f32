'use strict';

// Avatar pictures that try the client's limits on remote pictures, named by what they carry:
//   avatar-size-<w>x<h>.png  a real PNG of that many pixels (1 to 1024 each way)
//   avatar-huge.png          a PNG whose header claims 40000 x 40000 pixels, with no image data
//   avatar-heavy.png         a PNG signature followed by 3 MB of padding
//   avatar-slow.png          a small PNG answered after 3 s
// Any other name is left to the ordinary pictures.

const SIZE = /^avatar-size-(\d{1,4})x(\d{1,4})\.png$/;
const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const SLOW_MS = 3000;
const HEAVY_BYTES = 3 * 1024 * 1024;

/** What to answer for `name`: { body, delayMs }, or null when it is no special avatar. */
function specialAvatar(name, { solidPng, pngChunk }) {
  const size = SIZE.exec(name);
  if (size) {
    const width = Number(size[1]);
    const height = Number(size[2]);
    if (width < 1 || height < 1 || width > 1024 || height > 1024) return null;
    return { body: solidPng(width, height, [200, 40, 90, 255]), delayMs: 0 };
  }
  if (name === 'avatar-huge.png') {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(40000, 0);
    header.writeUInt32BE(40000, 4);
    header[8] = 8;
    header[9] = 6;
    return { body: Buffer.concat([SIGNATURE, pngChunk('IHDR', header), pngChunk('IEND', Buffer.alloc(0))]), delayMs: 0 };
  }
  if (name === 'avatar-heavy.png') return { body: Buffer.concat([SIGNATURE, Buffer.alloc(HEAVY_BYTES)]), delayMs: 0 };
  if (name === 'avatar-slow.png') return { body: solidPng(4, 4, [10, 200, 10, 255]), delayMs: SLOW_MS };
  return null;
}

/** Serves a special avatar and records it as a picture request; false when `name` is none. */
function serveSpecialAvatar(req, res, name, { recorder, send, solidPng, pngChunk }) {
  const special = specialAvatar(name, { solidPng, pngChunk });
  if (!special) return false;
  recorder.file({ method: req.method, path: req.url, target: 'picture', status: 200 });
  const answer = () => { if (!res.writableEnded && !res.destroyed) send(res, 200, special.body, 'image/png'); };
  if (special.delayMs > 0) setTimeout(answer, special.delayMs).unref();
  else answer();
  return true;
}

module.exports = { specialAvatar, serveSpecialAvatar, SLOW_MS, HEAVY_BYTES };
