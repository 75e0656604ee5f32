'use strict';
// The roulette wheels as a test sets them up: the prizes of one wheel replaced for this run of
// the shared data, and the lots the next draws of a wheel must pick, in order. Both live with
// the current configuration object, so a reset (which clones the seed's anew) forgets them.

const { ControlError } = require('./faults');

const WHEELS = ['ads', 'premium'];
const forced = new WeakMap();

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

function checkedLot(entry, index, wheel) {
  const where = `lots[${index}]`;
  if (!isObject(entry)) throw new ControlError(`${where} must be an object`);
  if (!Number.isInteger(entry.id)) throw new ControlError(`${where}.id must be an integer`);
  for (const member of ['category', 'material']) {
    if (typeof entry[member] !== 'string' || !entry[member]) throw new ControlError(`${where}.${member} must be a non-empty text`);
  }
  const count = entry.count ?? 1;
  if (!Number.isInteger(count) || count < 0) throw new ControlError(`${where}.count must be a whole number`);
  const weight = entry.weight ?? 1;
  if (!Number.isInteger(weight) || weight < 0) throw new ControlError(`${where}.weight must be a whole number`);
  return {
    id: entry.id,
    uniqueKey: Number.isInteger(entry.uniqueKey) ? entry.uniqueKey : 5000 + entry.id,
    type: wheel,
    category: entry.category,
    material: entry.material,
    count,
    rarityCategory: typeof entry.rarityCategory === 'string' ? entry.rarityCategory : 'common',
    weight,
  };
}

function checkedWheel(body) {
  if (!WHEELS.includes(body.wheel)) throw new ControlError(`wheel must be one of ${WHEELS.join(', ')}`);
  return body.wheel;
}

/**
 * `POST wheel-lots` {wheel, lots: [{id, category, material, count, weight, rarityCategory}]}
 * replaces that wheel's prizes; `POST wheel-draw` {wheel, lotIds: [..]} makes the next draws of
 * that wheel pick these lots, one per draw, when the spin offers them.
 */
function wheelRoutes(state) {
  return {
    'POST wheel-lots': (body) => {
      const wheel = checkedWheel(body);
      if (!Array.isArray(body.lots) || body.lots.length === 0 || body.lots.length > 64) {
        throw new ControlError('lots must be a list of 1 to 64 prizes');
      }
      const lots = body.lots.map((l, i) => checkedLot(l, i, wheel));
      const ids = new Set();
      for (const lot of state.configuration.wheelsLots.filter((l) => l.type !== wheel)) ids.add(lot.id);
      for (const lot of lots) {
        if (ids.has(lot.id)) throw new ControlError(`lot id ${lot.id} is taken`);
        ids.add(lot.id);
      }
      state.configuration.wheelsLots = state.configuration.wheelsLots.filter((l) => l.type !== wheel).concat(lots);
      return { lots: lots.length };
    },
    'POST wheel-draw': (body) => {
      const wheel = checkedWheel(body);
      if (!Array.isArray(body.lotIds) || body.lotIds.some((id) => !Number.isInteger(id))) {
        throw new ControlError('lotIds must be a list of lot ids');
      }
      let byWheel = forced.get(state.configuration);
      if (!byWheel) forced.set(state.configuration, (byWheel = new Map()));
      byWheel.set(wheel, [...body.lotIds]);
      return { queued: body.lotIds.length };
    },
  };
}

/** The next forced lot of the wheel among the offered ones (taken off the queue), or null. */
function takeForcedLot(state, wheel, offered) {
  const queue = forced.get(state.configuration)?.get(wheel);
  if (!queue || queue.length === 0) return null;
  const id = queue.shift();
  return offered.find((l) => l.id === id) || null;
}

module.exports = { wheelRoutes, takeForcedLot };
