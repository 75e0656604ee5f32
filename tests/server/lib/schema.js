'use strict';
// Loads the game server's schema and gives its four custom scalars their wire rules.

const fs = require('node:fs');
const path = require('node:path');
const {
  buildSchema, GraphQLError, Kind, valueFromASTUntyped,
} = require('graphql');

const DEFAULT_SCHEMA_PATH = path.resolve(__dirname, '..', '..', '..', 'server', 'model', 'schema.graphql');

// Date-times travel as ISO 8601 texts with a zone designator; fractions of a second are allowed.
const DATE_TIME = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d{1,9})?(Z|[+-]\d{2}:\d{2})$/;

function parseDateTimeText(text) {
  const m = DATE_TIME.exec(text);
  if (!m) return null;
  const [, y, mo, d, h, mi, s] = m.map(Number);
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return null;
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return null;
  // Rejects days past the month's end (2024-02-31), which Date would roll over.
  const probe = new Date(Date.UTC(y, mo - 1, d));
  if (probe.getUTCMonth() !== mo - 1) return null;
  return date;
}

/** The server's own text form of a date-time: seconds precision, UTC, "Z". */
function formatDateTime(value) {
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) throw new TypeError(`not a date-time: ${value}`);
  return date.toISOString().replace(/\.\d{3}Z$/, 'Z');
}

const scalarRules = {
  DateTime: {
    serialize(value) {
      if (value === null || value === undefined) return null;
      return formatDateTime(value);
    },
    parseValue(value) {
      const date = typeof value === 'string' ? parseDateTimeText(value) : null;
      if (!date) throw new GraphQLError(`DateTime cannot represent ${JSON.stringify(value)}`);
      return date;
    },
    parseLiteral(ast) {
      const date = ast.kind === Kind.STRING ? parseDateTimeText(ast.value) : null;
      if (!date) throw new GraphQLError('DateTime must be an ISO 8601 text with a zone, e.g. "2024-05-01T12:00:00Z"', { nodes: ast });
      return date;
    },
  },
  Decimal: {
    serialize(value) {
      const n = typeof value === 'string' ? Number(value) : value;
      if (typeof n !== 'number' || !Number.isFinite(n)) throw new TypeError(`not a decimal: ${value}`);
      return n;
    },
    parseValue(value) {
      if (typeof value !== 'number' || !Number.isFinite(value)) {
        throw new GraphQLError(`Decimal cannot represent ${JSON.stringify(value)}`);
      }
      return value;
    },
    parseLiteral(ast) {
      if (ast.kind !== Kind.INT && ast.kind !== Kind.FLOAT) {
        throw new GraphQLError('Decimal must be a numeric literal', { nodes: ast });
      }
      return Number(ast.value);
    },
  },
  Json: {
    serialize: (value) => value,
    parseValue: (value) => value,
    parseLiteral: (ast, variables) => valueFromASTUntyped(ast, variables),
  },
  Long: {
    serialize(value) {
      if (typeof value === 'bigint') return Number(value);
      if (!Number.isInteger(value)) throw new TypeError(`not an integer: ${value}`);
      return value;
    },
    parseValue(value) {
      if (!Number.isSafeInteger(value)) throw new GraphQLError(`Long cannot represent ${JSON.stringify(value)}`);
      return value;
    },
    parseLiteral(ast) {
      if (ast.kind !== Kind.INT) throw new GraphQLError('Long must be an integer literal', { nodes: ast });
      const big = BigInt(ast.value);
      if (big < -(2n ** 63n) || big >= 2n ** 63n) {
        throw new GraphQLError('Long must fit in 64 bits', { nodes: ast });
      }
      return Number.isSafeInteger(Number(big)) ? Number(big) : big;
    },
  },
};

function loadSchema(schemaPath = DEFAULT_SCHEMA_PATH) {
  const schema = buildSchema(fs.readFileSync(schemaPath, 'utf8'));
  for (const [name, rules] of Object.entries(scalarRules)) {
    const type = schema.getType(name);
    if (!type) throw new Error(`schema ${schemaPath} lacks the scalar ${name}`);
    Object.assign(type, rules);
  }
  return schema;
}

module.exports = { loadSchema, formatDateTime, parseDateTimeText, DEFAULT_SCHEMA_PATH };
