'use strict';
// Root resolvers: what each served operation answers, as objects shaped like the schema's types.
// Operations of the schema that the game never sends answer a "not served" error.

const { ServerError } = require('./errors');
const { BALANCE_COUNTERS, paginate } = require('./state');

function balanceView(balance) {
  const view = {};
  for (const name of BALANCE_COUNTERS) view[name] = balance[name];
  return view;
}

function rewardView(r) {
  return {
    balance: balanceView(r.balance), id: r.id, source: r.source, sourceData: r.sourceData, status: r.status, type: r.type,
  };
}

function timerView(t) {
  return { finishAt: t.finishAt, id: t.id, type: t.type };
}

function userView(state, p, own) {
  const ticketTimer = p.timers.ticket;
  return {
    accessKey: own ? p.accessKey : null,
    authSystems: [],
    avatar: ({ version }) => (p.avatar && version === 'THUMB' ? `${p.avatar}_thumb` : p.avatar),
    balance: balanceView(p.balance),
    balanceId: p.id,
    challengeInfo: state.challenges.flatMap((c) => c.scores.filter((s) => s.userId === p.id).map((s, i) => ({
      challengeId: c.id,
      id: i + 1,
      minigame: state.minigames.find((m) => m.key === s.minigameKey) || null,
      periodKey: s.periodKey,
      playedAt: s.playedAt,
      points: s.points,
      userId: p.id,
    }))),
    configurationId: p.configurationId,
    email: p.email,
    extra: null,
    friendships: [],
    geo: { countryCode: null, id: p.id },
    id: p.id,
    insertedAt: p.insertedAt,
    lastVisitAt: p.lastVisitAt,
    locale: p.locale,
    nextTimerAt: ticketTimer ? new Date(ticketTimer.finishAt).toISOString() : null,
    nickname: p.nickname,
    online: true,
    purchasesCount: p.purchasesCount,
    shopTransactions: [],
    timezoneOffset: p.timezoneOffset,
    updatedAt: p.updatedAt,
  };
}

function challengeView(state, c, viewer) {
  return {
    duration: c.duration,
    enabled: c.enabled,
    id: c.id,
    inboxMilestones: c.inboxMilestones.map((m) => ({
      boundType: m.boundType, boundValue: m.boundValue, bounds: m.bounds, name: m.name, rewards: m.rewards.map((b) => balanceView(fullOf(b))),
    })),
    leaderboard: (args) => state.leaderboard(c, args, viewer),
    scoredField: c.scoredField,
    startPoint: c.startPoint,
    type: c.type,
    utcOffset: c.utcOffset,
    winRateLimit: c.winRateLimit,
  };
}

function fullOf(partial) {
  const b = {};
  for (const name of BALANCE_COUNTERS) b[name] = partial[name] ?? 0;
  return b;
}

function configurationView(state) {
  const c = state.configuration;
  return { ...c, usersCount: state.players.size };
}

function inboxView(m) {
  return { data: m.data, id: m.id, name: m.name, status: m.status, uniqKey: m.uniqKey, userId: m.userId };
}

/** The SocketEvent object a subscription document selects from. */
function socketEventView(event) {
  return {
    data: event.data,
    eventUuid: event.eventUuid,
    reward: event.reward ? rewardView(event.reward) : null,
    timer: event.timer ? timerView(event.timer) : null,
  };
}

function notServed(name) {
  return () => {
    throw new ServerError(501, `${name} is not served by the local test server`, { code: 'not_implemented' });
  };
}

function player(ctx) {
  if (!ctx.player) throw new ServerError(401, 'unauthorized', { code: 'unauthorized' });
  return ctx.player;
}

const queryResolvers = {
  user: ({ id }, ctx) => {
    const me = player(ctx);
    if (id == null || id === me.id) return userView(ctx.state, me, true);
    const other = ctx.state.playerById(id);
    return other ? userView(ctx.state, other, false) : null;
  },
  rewards: (_, ctx) => ctx.state.uncollectedRewards(player(ctx)).map(rewardView),
  configuration: ({ id }, ctx) => {
    player(ctx);
    if (id != null && id !== ctx.state.configuration.id) return null;
    return configurationView(ctx.state);
  },
  timers: (_, ctx) => ctx.state.runningTimers(player(ctx)).map(timerView),
  challenges: (_, ctx) => ctx.state.challenges.map((c) => challengeView(ctx.state, c, player(ctx))),
  challenge: ({ id }, ctx) => {
    const c = ctx.state.challenges.find((x) => x.id === id);
    return c ? challengeView(ctx.state, c, player(ctx)) : null;
  },
  currentTime: (_, ctx) => ctx.state.now(),
  scheduledGames: ({ limit, time }, ctx) => { player(ctx); return ctx.state.scheduledGames(limit, time); },
  shopItems: ({ limit, offset }, ctx) => { player(ctx); return paginate(ctx.state.shopItems, limit, offset); },
  rouletteLots: ({ type }, ctx) => { player(ctx); return ctx.state.rouletteLots(type); },
  nicknames: ({ limit, offset }, ctx) => { player(ctx); return paginate(ctx.state.nicknames, limit, offset); },
  inboxMessages: ({ filter, limit, offset }, ctx) => {
    let list = player(ctx).inboxMessages;
    if (filter && typeof filter === 'object' && typeof filter.status === 'string') list = list.filter((m) => m.status === filter.status);
    return paginate(list, limit, offset).map(inboxView);
  },
  actionTransactions: ({ limit, offset }, ctx) => paginate(player(ctx).actionTransactions, limit, offset),
  friendships: (_, ctx) => ctx.state.friendships(player(ctx)).map((f) => ({
    friend: f.friend ? userView(ctx.state, f.friend, false) : null,
    nextGiftTime: f.nextGiftTime,
    provider: f.provider,
  })),
  authSystems: ({ limit, offset }, ctx) => {
    const me = player(ctx);
    return paginate(me.authSystems || [], limit, offset).map((a) => authSystemView(ctx.state, me, a));
  },
};

function authSystemView(state, p, a) {
  return { ...a, user: userView(state, p, true) };
}

function parseDevice(device) {
  if (typeof device === 'string') {
    try {
      return JSON.parse(device);
    } catch (e) {
      throw new ServerError(400, `device is not JSON: ${e.message}`, { code: 'invalid_device' });
    }
  }
  return device;
}

const mutationResolvers = {
  login: ({ device }, ctx) => userView(ctx.state, ctx.state.login(parseDevice(device)), true),
  updateUser: ({ id, user }, ctx) => {
    const me = player(ctx);
    return userView(ctx.state, ctx.state.updateUser(me, id, user), true);
  },
  reduceBalance: ({ extra }, ctx) => ctx.state.reduceBalance(player(ctx), extra),
  collectReward: ({ id }, ctx) => rewardView(ctx.state.collectReward(player(ctx), id)),
  collectTimer: ({ type }, ctx) => timerView(ctx.state.collectTimer(player(ctx), type)),
  updateAuthSystem: ({ entity, id }, ctx) => {
    const me = player(ctx);
    return authSystemView(ctx.state, me, ctx.state.updateAuthSystem(me, id, entity));
  },
  socialConnect: ({ extra, type }, ctx) => {
    const bound = ctx.state.socialConnect(player(ctx), extra, type);
    return authSystemView(ctx.state, bound.player, bound.entry);
  },
  socialReassign: ({ externalId, type }, ctx) => {
    const bound = ctx.state.socialReassign(player(ctx), externalId, type);
    return authSystemView(ctx.state, bound.player, bound.entry);
  },
  addFriends: ({ ids, provider }, ctx) => ctx.state.addFriends(player(ctx), ids, provider),
  removeFriends: ({ ids }, ctx) => ctx.state.removeFriends(player(ctx), ids),
  giveGift: ({ friendId }, ctx) => ctx.state.giveGift(player(ctx), friendId),
  giveFtueReward: ({ ftueKey }, ctx) => ctx.state.giveFtueReward(player(ctx), ftueKey),
  useReferralLink: ({ inviterId }, ctx) => ctx.state.useReferralLink(player(ctx), inviterId),
  useSmartLink: (args, ctx) => ctx.state.useSmartLink(player(ctx), args),
  processInboxMessages: (_, ctx) => {
    const answer = ctx.state.processInboxMessages(player(ctx));
    return { inboxMessages: answer.inboxMessages.map(inboxView), rewards: answer.rewards.map(rewardView) };
  },
  collectInboxMessages: ({ ids }, ctx) => ctx.state.collectInboxMessages(player(ctx), ids).map(inboxView),
  spinRoulette: (args, ctx) => ctx.state.spinRoulette(player(ctx), args),
  buyShopItem: (args, ctx) => ctx.state.buyShopItem(player(ctx), args).map(rewardView),
  updateRecord: (args, ctx) => {
    const me = player(ctx);
    return challengeView(ctx.state, ctx.state.updateRecord(me, args), me);
  },
};

/** Root values per operation type: every schema field resolves, the unserved ones to an error. */
function buildRootValues(schema) {
  const roots = {};
  for (const [kind, type, served] of [
    ['query', schema.getQueryType(), queryResolvers],
    ['mutation', schema.getMutationType(), mutationResolvers],
  ]) {
    const root = {};
    for (const name of Object.keys(type.getFields())) root[name] = served[name] || notServed(name);
    for (const name of Object.keys(served)) {
      if (!(name in type.getFields())) throw new Error(`resolver ${name} has no field in the ${kind} type`);
    }
    roots[kind] = root;
  }
  return roots;
}

module.exports = { buildRootValues, socketEventView, rewardView, timerView, balanceView };
