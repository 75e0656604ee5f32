'use strict';
// Platform accounts bound to players: an account (its type and external id) belongs to one
// player at most. Connecting an account that another player holds answers that player's binding
// (the conflict the client asks about); reassigning moves the account to the caller.

const { ServerError } = require('./errors');

/** The player and binding holding the account, or null. */
function ownerOf(state, key, externalId) {
  for (const p of state.players.values()) {
    const entry = (p.authSystems || []).find((a) => a.type === key && a.externalId === externalId);
    if (entry) return { player: p, entry };
  }
  return null;
}

function typeKey(type) {
  if (!type) throw new ServerError(400, 'the account type is required', { code: 'invalid_argument', argument: 'type' });
  return type.toLowerCase();
}

/**
 * socialConnect: without a player id in `extra`, the caller's binding of that type takes the
 * extra data (a push or network token). With one, the account is bound to the caller unless
 * another player holds it; then that player's binding is the answer. A game-services proof
 * must carry its server auth code.
 */
function socialConnect(state, player, extra, type) {
  const key = typeKey(type);
  const data = extra || {};
  if (!data.playerId) {
    let entry = state._authSystems(player).find((a) => a.type === key);
    if (!entry) entry = state.addAuthSystem(player, { type: key });
    entry.extra = { ...(entry.extra || {}), ...data };
    return { player, entry };
  }
  if (key === 'google_play' && !data.token) {
    throw new ServerError(403, 'the game-services proof has no server auth code', { code: 'invalid_proof' });
  }
  const owner = ownerOf(state, key, data.playerId);
  if (owner && owner.player !== player) return owner;
  if (owner) return owner;
  const list = state._authSystems(player);
  // A player holds one account of a type: a new one replaces the old binding.
  const index = list.findIndex((a) => a.type === key);
  if (index >= 0) list.splice(index, 1);
  const entry = state.addAuthSystem(player, { type: key, externalId: data.playerId });
  return { player, entry };
}

/** socialReassign: the account moves to the caller (bound to it when nobody held it). */
function socialReassign(state, player, externalId, type) {
  const key = typeKey(type);
  if (!externalId) throw new ServerError(400, 'externalId is required', { code: 'invalid_argument', argument: 'externalId' });
  const owner = ownerOf(state, key, externalId);
  if (owner && owner.player === player) return owner;
  if (owner) {
    const list = owner.player.authSystems;
    list.splice(list.indexOf(owner.entry), 1);
  }
  const mine = state._authSystems(player);
  const index = mine.findIndex((a) => a.type === key);
  if (index >= 0) mine.splice(index, 1);
  const entry = state.addAuthSystem(player, {
    type: key, externalId, firebaseId: owner ? owner.entry.firebaseId : null, extra: owner ? owner.entry.extra : null,
  });
  return { player, entry };
}

module.exports = { socialConnect, socialReassign, ownerOf };
