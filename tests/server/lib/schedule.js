'use strict';
// A scripted schedule for tests: the days `scheduledGames` answers instead of the generated
// ones (an empty list included, which the client takes as a failed refresh), until cleared.

const { ControlError } = require('./faults');

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

function scriptedDay(entry, index, minigames) {
  if (!isObject(entry) || !Number.isInteger(entry.id)) throw new ControlError(`games[${index}].id must be an integer`);
  const minigame = minigames.find((m) => m.key === entry.minigameKey);
  if (!minigame) throw new ControlError(`games[${index}].minigameKey must name a minigame of the seed`);
  let scheduledDate = null;
  if (entry.scheduledDate !== undefined && entry.scheduledDate !== null) {
    scheduledDate = typeof entry.scheduledDate === 'string' ? Date.parse(entry.scheduledDate) : NaN;
    if (!Number.isFinite(scheduledDate)) throw new ControlError(`games[${index}].scheduledDate must be an ISO 8601 date-time`);
  }
  return { id: entry.id, minigame, scheduledDate };
}

/** `POST schedule` {games: [{id, minigameKey, scheduledDate}]} scripts the days; {games: null} clears. */
function scheduleRoutes(state) {
  return {
    'POST schedule': (body) => {
      if (body.games === null || body.games === undefined) {
        state.scheduleScript = null;
        return { games: null };
      }
      if (!Array.isArray(body.games) || body.games.length > 366) throw new ControlError('games must be a list of at most 366 days, or null');
      state.scheduleScript = body.games.map((g, i) => scriptedDay(g, i, state.minigames));
      return { games: state.scheduleScript.length };
    },
  };
}

/** The scripted days within `limit`, or null when none are scripted. */
function scriptedSchedule(state, limit) {
  if (!state.scheduleScript) return null;
  return state.scheduleScript.slice(0, limit ?? 7);
}

module.exports = { scheduleRoutes, scriptedSchedule };
