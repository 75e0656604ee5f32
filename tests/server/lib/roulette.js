'use strict';

// What a roulette prize grants. A prize's material names a balance counter ("ticket",
// "training_ticket") or, for a booster prize, a booster of the configuration by its short name
// ("time_slow"): the first such booster, as the client's catalogue finds it, gives the counter.

const camel = (name) => String(name || '').replace(/_([a-z0-9])/g, (_, c) => c.toUpperCase());

function prizeCounter(configuration, counters, material) {
  const direct = camel(material);
  if (counters.includes(direct)) return direct;
  if (counters.includes(`${direct}0`)) return `${direct}0`;
  const booster = (configuration.boosters || []).find((b) => b.name === material);
  const counter = booster ? camel(booster.boosterName) : null;
  return counter && counters.includes(counter) ? counter : null;
}

module.exports = { prizeCounter };
