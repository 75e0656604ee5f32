'use strict';
// What the server received and sent, kept for tests to read through the control API. Each log
// keeps its latest entries only, so a long session cannot grow the server without bound.

const LIMIT = 5000;

class Recorder {
  constructor(clock = () => Date.now()) {
    this._clock = clock;
    this._seq = 0;
    this.clear();
  }

  clear() {
    this.logs = {
      requests: [], frames: [], acks: [], events: [], socketAttempts: [], files: [],
    };
  }

  _push(log, entry) {
    const list = this.logs[log];
    const full = { seq: ++this._seq, at: new Date(this._clock()).toISOString(), ...entry };
    list.push(full);
    if (list.length > LIMIT) list.splice(0, list.length - LIMIT);
    return full;
  }

  request(entry) { return this._push('requests', entry); }

  frame(entry) { return this._push('frames', entry); }

  ack(entry) { return this._push('acks', entry); }

  event(entry) { return this._push('events', entry); }

  socketAttempt(entry) { return this._push('socketAttempts', entry); }

  file(entry) { return this._push('files', entry); }

  /** Entries of a log after a sequence number. */
  since(log, seq = 0) { return this.logs[log].filter((e) => e.seq > seq); }
}

module.exports = { Recorder };
