'use strict';
// Faults installed by tests through the control API. Every fault is bounded: it ends after its
// count of uses or its time to live, whichever comes first.

const DEFAULT_TTL_MS = 60000;
const MAX_TTL_MS = 600000;
const MAX_COUNT = 1000;
const MAX_DELAY_MS = 120000;

const FAIL_MODES = ['http500', 'httpStatus', 'graphqlErrors', 'malformedJson', 'truncated', 'nullMember', 'omitMember'];
// Modes that spoil a reply the operation really produced: they always execute it.
const EXECUTING_MODES = ['nullMember', 'omitMember'];
const TARGETS = ['api', 'endpoint', 'localization'];

class ControlError extends Error {}

function boundedInt(value, name, { min, max, fallback }) {
  if (value === undefined || value === null) return fallback;
  if (!Number.isInteger(value) || value < min || value > max) {
    throw new ControlError(`${name} must be an integer from ${min} to ${max}`);
  }
  return value;
}

class Faults {
  constructor(clock = () => Date.now()) {
    this._clock = clock;
    this._nextId = 1;
    // Moves on at every reset: a request held back by a delay from before it is dropped when it
    // wakes (neither run nor answered nor logged), so one test's late request never lands in
    // the next test's state and logs.
    this.era = 0;
    this.clear();
  }

  /** Requests held back now are dropped when they wake. */
  dropHeld() {
    this.era += 1;
  }

  clear() {
    this._entries = [];
  }

  _active() {
    const now = this._clock();
    this._entries = this._entries.filter((f) => f.remaining > 0 && f.expiresAt > now);
    return this._entries;
  }

  list() {
    return this._active().map((f) => ({ ...f, expiresAt: new Date(f.expiresAt).toISOString() }));
  }

  _add(kind, options, extra) {
    const count = boundedInt(options.count, 'count', { min: 1, max: MAX_COUNT, fallback: 1 });
    const ttlMs = boundedInt(options.ttlMs, 'ttlMs', { min: 1, max: MAX_TTL_MS, fallback: DEFAULT_TTL_MS });
    // The first `skip` matching requests pass untouched: a test fails the first, the second, ...
    // step of a road in turn.
    const skip = boundedInt(options.skip, 'skip', { min: 0, max: MAX_COUNT, fallback: 0 });
    const entry = { id: this._nextId++, kind, remaining: count, skip, expiresAt: this._clock() + ttlMs, ...extra };
    this._entries.push(entry);
    return { ...entry, expiresAt: new Date(entry.expiresAt).toISOString() };
  }

  _target(options) {
    const target = options.target ?? 'api';
    if (!TARGETS.includes(target)) throw new ControlError(`target must be one of ${TARGETS.join(', ')}`);
    return target;
  }

  _match(options) {
    if (options.match === undefined || options.match === null) return null;
    if (typeof options.match !== 'string' || !options.match) throw new ControlError('match must be a root field name');
    return options.match;
  }

  /** The next `count` requests to a target fail in the given way. */
  addFailure(options) {
    const mode = options.mode;
    if (!FAIL_MODES.includes(mode)) throw new ControlError(`mode must be one of ${FAIL_MODES.join(', ')}`);
    const target = this._target(options);
    if ((mode === 'graphqlErrors' || EXECUTING_MODES.includes(mode)) && target !== 'api') throw new ControlError(`${mode} applies to the api target only`);
    if (EXECUTING_MODES.includes(mode) && !options.match) throw new ControlError(`${mode} needs match: the member to spoil`);
    const code = boundedInt(options.code, 'code', { min: 0, max: 999999, fallback: 500 });
    // graphqlErrors: an earlier error with this code in the same reply, before the main one.
    const firstCode = boundedInt(options.firstCode, 'firstCode', { min: 0, max: 999999, fallback: undefined });
    if (options.execute !== undefined && typeof options.execute !== 'boolean') throw new ControlError('execute must be a boolean');
    return this._add('fail', options, {
      mode, target, code, firstCode, match: this._match(options), execute: Boolean(options.execute) || EXECUTING_MODES.includes(mode), message: typeof options.message === 'string' ? options.message : 'injected failure',
    });
  }

  /** The next `count` replies of a target are held back for `ms` milliseconds. */
  addDelay(options) {
    const ms = boundedInt(options.ms, 'ms', { min: 0, max: MAX_DELAY_MS, fallback: undefined });
    if (ms === undefined) throw new ControlError('ms is required');
    if (options.afterExecute !== undefined && typeof options.afterExecute !== 'boolean') throw new ControlError('afterExecute must be a boolean');
    // afterExecute: the operation runs at once and only its reply waits (an answer on its way).
    return this._add('delay', options, {
      target: this._target(options), ms, match: this._match(options), afterExecute: Boolean(options.afterExecute),
    });
  }

  /** The next `count` socket connection attempts are refused with an HTTP status. */
  addSocketRefusal(options) {
    const status = boundedInt(options.status, 'status', { min: 400, max: 599, fallback: 503 });
    return this._add('refuseSocket', options, { status });
  }

  /** The next `count` socket upgrades are held unanswered (the client sees a socket that stays connecting). */
  addSocketStall(options) {
    const holdMs = boundedInt(options.holdMs, 'holdMs', { min: 1, max: MAX_TTL_MS, fallback: 30000 });
    return this._add('stallSocket', options, { holdMs });
  }

  /** Takes one use of the first active fault of a kind that applies; answers it or null. */
  take(kind, target, rootFields = []) {
    for (const f of this._active()) {
      if (f.kind !== kind) continue;
      if (target !== undefined && f.target !== target) continue;
      if (f.match && !rootFields.includes(f.match)) continue;
      if (f.skip > 0) {
        f.skip -= 1;
        continue;
      }
      f.remaining -= 1;
      return { ...f };
    }
    return null;
  }
}

/** A replacement of a served file (endpoint file or localisation), bounded like a fault. */
class Override {
  constructor(clock = () => Date.now()) {
    this._clock = clock;
    this.clear();
  }

  clear() { this._entry = null; }

  set(options, validate) {
    const count = options.count === undefined ? Infinity : boundedInt(options.count, 'count', { min: 1, max: MAX_COUNT });
    const ttlMs = boundedInt(options.ttlMs, 'ttlMs', { min: 1, max: MAX_TTL_MS, fallback: DEFAULT_TTL_MS });
    const entry = { ...validate(options), remaining: count, expiresAt: this._clock() + ttlMs };
    this._entry = entry;
    return this.describe();
  }

  describe() {
    const e = this.current(false);
    return e ? { ...e, remaining: Number.isFinite(e.remaining) ? e.remaining : null, expiresAt: new Date(e.expiresAt).toISOString() } : null;
  }

  /** The override in force, or null; `use` counts one serving. */
  current(use = true) {
    const e = this._entry;
    if (!e) return null;
    if (e.remaining <= 0 || e.expiresAt <= this._clock()) {
      this._entry = null;
      return null;
    }
    if (use) e.remaining -= 1;
    return e;
  }
}

module.exports = {
  Faults, Override, ControlError, boundedInt, FAIL_MODES, MAX_TTL_MS, DEFAULT_TTL_MS,
};
