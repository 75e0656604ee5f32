'use strict';

// What a roulette prize grants. A prize's material names a balance counter ("ticket",
// "training_ticket") or, for a booster prize, a booster of the configuration by its short name
// ("time_slow"): the first such booster, as the client's catalogue finds it, gives the counter,
// named by its booster name alone ("trommel_game_time_slow_0") or, for a universal booster whose
// booster name is its short name ("time_slow"), by its minigame key and booster name together.

const camel = (name) => String(name || '').replace(/_([a-z0-9])/g, (_, c) => c.toUpperCase());

function prizeCounter(configuration, counters, material) {
  const direct = camel(material);
  if (counters.includes(direct)) return direct;
  if (counters.includes(`${direct}0`)) return `${direct}0`;
  const booster = (configuration.boosters || []).find((b) => b.name === material);
  if (!booster) return null;
  const named = [camel(booster.boosterName), camel(`${booster.minigameKey}_${booster.boosterName}`)];
  return named.find((counter) => counters.includes(counter)) || null;
}

module.exports = { prizeCounter };
