'use strict';
// Request texts written the way the game client writes them: its selection builders rendered in
// the indented form for HTTP requests and the compact form for socket subscriptions, its
// "all fields" expansions, and the byte-exact JSON body of its HTTP transport.

const { isObjectType, getNamedType } = require('graphql');

// Fields each type's builder leaves out of "all fields" (present in the schema, no table entry).
const NOT_IN_TABLE = {
  AuthSystem: ['extra', 'userId'],
  Configuration: ['configVersions', 'initialData', 'usersCount'],
  InboxMessage: ['userId'],
  User: ['friendships', 'geo'],
};
// Scalars that the builders treat as complex (requested like scalars, skipped by "all scalar fields").
const COMPLEX_SCALARS = {
  ActionTransaction: ['extra'], Challenge: ['startPoint'], InboxMessage: ['data'], InboxMilestone: ['bounds'],
  LeaderboardUser: ['cursors', 'extra'], Reward: ['sourceData'], ScheduledGame: ['scheduledDate'],
  ShopItem: ['rewards', 'visualStyling'], SocketEvent: ['data'], User: ['extra'],
};

const enumValue = (name) => ({ enumValue: name });
const input = (pairs) => ({ inputPairs: pairs });

function field(name, { args = [], alias = null, sub = null } = {}) {
  return {
    name, args, alias, sub,
  };
}

function tableOf(schema, typeName) {
  const type = schema.getType(typeName);
  const skip = NOT_IN_TABLE[typeName] || [];
  return Object.keys(type.getFields()).filter((n) => !skip.includes(n)).sort();
}

/** The selection of a type's builder after WithAllFields (depth first, table order). */
function allFields(schema, typeName) {
  const type = schema.getType(typeName);
  return tableOf(schema, typeName).map((name) => {
    const t = getNamedType(type.getFields()[name].type);
    return isObjectType(t) ? field(name, { sub: allFields(schema, t.name) }) : field(name);
  });
}

/** The selection of a type's builder after WithAllScalarFields. */
function allScalarFields(schema, typeName) {
  const type = schema.getType(typeName);
  const complex = COMPLEX_SCALARS[typeName] || [];
  return tableOf(schema, typeName).filter((name) => {
    const t = getNamedType(type.getFields()[name].type);
    return !isObjectType(t) && !complex.includes(name);
  }).map((name) => field(name));
}

function pad(n) { return ' '.repeat(n); }

function twoDigits(n) { return String(n).padStart(2, '0'); }

function valueText(value, indented, level) {
  if (value && value.enumValue) return value.enumValue;
  if (value && value.inputPairs) return inputText(value.inputPairs, indented, level + 2);
  if (value instanceof Date) {
    const d = value;
    return `"${d.getUTCFullYear()}-${twoDigits(d.getUTCMonth() + 1)}-${twoDigits(d.getUTCDate())}T${twoDigits(d.getUTCHours())}:${twoDigits(d.getUTCMinutes())}:${twoDigits(d.getUTCSeconds())}Z"`;
  }
  if (Array.isArray(value)) {
    return `[${value.map((v) => (v === null || v === undefined ? '' : valueText(v, indented, level + 1))).filter((t) => t !== '').join(',')}]`;
  }
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  if (typeof value === 'string') return `"${value}"`;
  if (value === null || value === undefined) return '';
  return String(value);
}

function inputText(pairs, indented, level) {
  let out = indented ? '{\n' : '{';
  let lead = '';
  for (const [name, value] of pairs) {
    if (value === null || value === undefined || value === '') continue;
    if (indented) lead = pad(level * 2);
    out += `${lead}${name}${indented ? ': ' : ':'}${valueText(value, indented, level)}`;
    if (indented) out += '\n';
    lead = ',';
  }
  if (indented) out += pad((level - 1) * 2);
  return `${out}}`;
}

function argClause(args, indented, level) {
  const kept = args.filter(([, v]) => !(v === null || v === undefined || v === 0));
  if (!kept.length) return '';
  const sep = indented ? ' ' : '';
  return `(${kept.map(([n, v]) => `${n}:${sep}${valueText(v, indented, level)}`).join(`,${sep}`)})${sep}`;
}

function criterionText(c, indented, level) {
  if (!c.sub) return `${indented ? pad(level * 2) : ''}${c.name}${argClause(c.args, indented, level)}`;
  if (!c.sub.length) return '';
  const alias = c.alias ? `${c.alias}:` : '';
  const head = indented ? `${pad(level * 2)}${c.name} ` : c.name;
  return `${alias}${head}${argClause(c.args, indented, level)}${builderText(c.sub, indented, level + 1, false)}`;
}

function builderText(criteria, indented, level, hasPrefix) {
  let out = !hasPrefix && indented ? ' ' : '';
  out += indented ? '{\n' : '{';
  let sep = '';
  for (const c of criteria) {
    const text = criterionText(c, indented, level);
    if (indented) out += `${text}\n`;
    else if (text) out += sep + text;
    sep = ',';
  }
  if (indented) out += pad((level - 1) * 2);
  return `${out}}`;
}

/** "query " or "mutation " and the indented text, as the HTTP transport sends it. */
function operationText(kind, criteria) {
  return `${kind} ${builderText(criteria, true, 1, kind !== 'query')}`;
}

/** "subscription" and the compact text, as the socket pushes it in a "doc". */
function subscriptionText(criteria) {
  return `subscription${builderText(criteria, false, 1, true)}`;
}

/** The transport's request body: no blank after the colon for a query, one for a mutation. */
function requestBody(kind, criteria) {
  const text = JSON.stringify(operationText(kind, criteria));
  return kind === 'mutation' ? `{ "query" : ${text}}` : `{ "query" :${text}}`;
}

/** The start-up query: thirteen root fields, the two wheels' lots under aliases. */
function startupQuery(schema, nicknamesOffset = 1234) {
  const lots = allFields(schema, 'WheelsLot');
  return [
    field('user', { sub: [...allScalarFields(schema, 'User'), field('balance', { sub: allFields(schema, 'Balance') })] }),
    field('rewards', { sub: allFields(schema, 'Reward') }),
    field('configuration', { sub: allFields(schema, 'Configuration') }),
    field('timers', { sub: allFields(schema, 'Timer') }),
    field('challenges', {
      sub: [field('id'), field('duration'), field('inboxMilestones', { sub: allFields(schema, 'InboxMilestone') }),
        field('type'), field('utcOffset'), field('startPoint'), field('winRateLimit'), field('enabled')],
    }),
    field('currentTime'),
    field('scheduledGames', { args: [['limit', 7]], sub: allFields(schema, 'ScheduledGame') }),
    field('shopItems', { sub: allFields(schema, 'ShopItem') }),
    field('rouletteLots', { alias: 'adsLots', args: [['type', 'ads']], sub: lots }),
    field('rouletteLots', { alias: 'premiumLots', args: [['type', 'premium']], sub: lots }),
    field('nicknames', { args: [['limit', 100], ['offset', nicknamesOffset]], sub: allFields(schema, 'Nickname') }),
    field('inboxMessages', { sub: allFields(schema, 'InboxMessage') }),
    field('actionTransactions', { sub: allFields(schema, 'ActionTransaction') }),
  ];
}

/** The login's device record as a GraphQL string's content: compact JSON with \ and " escaped. */
function deviceText(device) {
  return JSON.stringify(device).replace(/[\\"]/g, (c) => `\\${c}`);
}

module.exports = {
  field, enumValue, input, allFields, allScalarFields, operationText, subscriptionText, requestBody, startupQuery, deviceText,
};
