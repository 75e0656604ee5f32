'use strict';
// Scripted leaderboards for tests: the rows a challenge's leaderboard answers exactly as given
// (places, moves, last wins and milestone cursors included, beyond the generated board's 100 rows),
// with a friends board of its own, until cleared or reset.

const { ControlError } = require('./faults');

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

const INT_MAX = 2147483647;

function optionalInt(row, name, index) {
  const v = row[name];
  if (v === undefined || v === null) return null;
  if (!Number.isInteger(v)) throw new ControlError(`rows[${index}].${name} must be an integer or null`);
  return v;
}

function scriptedRow(row, index) {
  if (!isObject(row) || !Number.isInteger(row.id)) throw new ControlError(`rows[${index}].id must be an integer`);
  const position = row.position === undefined ? index + 1 : row.position;
  if (!Number.isInteger(position) || position < 1 || position > INT_MAX) throw new ControlError(`rows[${index}].position must be a place from 1`);
  let wonAt = null;
  if (row.wonAt !== undefined && row.wonAt !== null) {
    if (typeof row.wonAt !== 'string' || !Number.isFinite(Date.parse(row.wonAt))) throw new ControlError(`rows[${index}].wonAt must be an ISO 8601 date-time`);
    wonAt = new Date(Date.parse(row.wonAt)).toISOString();
  }
  let cursors = null;
  if (row.cursors !== undefined && row.cursors !== null) {
    if (!Array.isArray(row.cursors) || !row.cursors.every((c) => typeof c === 'string')) throw new ControlError(`rows[${index}].cursors must be a list of milestone names`);
    cursors = [...row.cursors];
  }
  if (row.nickname !== undefined && row.nickname !== null && typeof row.nickname !== 'string') throw new ControlError(`rows[${index}].nickname must be a text`);
  return {
    avatar: null, cursors, extra: null, id: row.id,
    maxPoints: optionalInt(row, 'maxPoints', index), nickname: row.nickname ?? null, position,
    shift: optionalInt(row, 'shift', index), totalPoints: optionalInt(row, 'totalPoints', index), wonAt,
  };
}

function boardRoutes(state) {
  return {
    // {type | challengeId, rows: [...] | null, friendsRows?: [...]}: null rows clear the script.
    'POST leaderboard-rows': (body) => {
      const challenge = state.challenges.find((c) => c.id === body.challengeId || (body.type && c.type === body.type));
      if (!challenge) throw new ControlError('name a challenge by challengeId or type');
      if (body.rows === null) {
        challenge.scriptedBoard = null;
        return { challengeId: challenge.id, rows: null };
      }
      if (!Array.isArray(body.rows) || body.rows.length > 5000) throw new ControlError('rows must be a list of at most 5000 rows, or null');
      if (body.friendsRows !== undefined && !Array.isArray(body.friendsRows)) throw new ControlError('friendsRows must be a list');
      challenge.scriptedBoard = {
        rows: body.rows.map(scriptedRow),
        friendsRows: (body.friendsRows ?? []).map(scriptedRow),
      };
      return { challengeId: challenge.id, rows: challenge.scriptedBoard.rows.length };
    },
  };
}

/** The scripted rows of a challenge for a request with these sectors, or null without a script. */
function scriptedLeaderboard(challenge, sectors) {
  const board = challenge.scriptedBoard;
  if (!board) return null;
  const friends = Array.isArray(sectors) && sectors.some((s) => s && s.type === 'FRIENDS');
  return structuredClone(friends ? board.friendsRows : board.rows);
}

/** A reset forgets every scripted board. */
function clearScriptedBoards(state) {
  for (const c of state.challenges) c.scriptedBoard = null;
}

module.exports = { boardRoutes, clearScriptedBoards, scriptedLeaderboard };
