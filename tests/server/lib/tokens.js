'use strict';
// Deterministic identifiers: the same seed gives the same access keys, hashes and event ids,
// so two runs of a scripted session can be compared byte for byte.

const crypto = require('node:crypto');

class TokenSource {
  constructor(seed) {
    this._seed = String(seed);
    this._counters = new Map();
  }

  /** Hex text of `bytes` bytes, unique per (kind, call). */
  next(kind, bytes = 16) {
    const n = (this._counters.get(kind) || 0) + 1;
    this._counters.set(kind, n);
    return crypto.createHash('sha256').update(`${this._seed}:${kind}:${n}`).digest('hex').slice(0, bytes * 2);
  }

  /** An RFC 4122 version-4 shaped UUID text. */
  uuid() {
    const h = this.next('uuid', 16).split('');
    h[12] = '4';
    h[16] = ((parseInt(h[16], 16) & 0x3) | 0x8).toString(16);
    const s = h.join('');
    return `${s.slice(0, 8)}-${s.slice(8, 12)}-${s.slice(12, 16)}-${s.slice(16, 20)}-${s.slice(20, 32)}`;
  }
}

module.exports = { TokenSource };
