'use strict';
// Parsing, validation and execution of GraphQL documents, and the error objects the client
// reads: {"message", "code", "details", "locations", "path"}.

const {
  parse, validate, execute, getOperationAST, GraphQLError, Kind,
} = require('graphql');
const { ServerError } = require('./errors');

const VALIDATION_CODE = 400;

/** One error object of a reply's "errors" array. */
function formatError(error, log = () => {}) {
  const original = error instanceof GraphQLError ? error.originalError : error;
  let code;
  let details = {};
  let message = error.message;
  if (original instanceof ServerError) {
    code = original.code;
    details = { ...original.details };
  } else if (error instanceof GraphQLError && !original) {
    code = VALIDATION_CODE;
    details = { code: 'invalid_document' };
  } else if (original instanceof GraphQLError) {
    // A scalar's own complaint while coercing a value.
    code = VALIDATION_CODE;
    details = { code: 'invalid_value' };
  } else {
    code = 500;
    message = 'internal server error';
    details = { code: 'internal' };
    log(`internal failure: ${original && original.stack ? original.stack : error}`);
  }
  const out = { message, code, details };
  if (error.locations && error.locations.length) out.locations = error.locations.map(({ line, column }) => ({ line, column }));
  if (error.path) out.path = error.path;
  return out;
}

/** Names of the root fields an operation selects, through fragments. */
function rootFieldNames(document, operation) {
  const fragments = new Map();
  for (const def of document.definitions) {
    if (def.kind === Kind.FRAGMENT_DEFINITION) fragments.set(def.name.value, def);
  }
  const names = [];
  const seen = new Set();
  const walk = (selectionSet) => {
    for (const sel of selectionSet.selections) {
      if (sel.kind === Kind.FIELD) names.push(sel.name.value);
      else if (sel.kind === Kind.INLINE_FRAGMENT) walk(sel.selectionSet);
      else if (sel.kind === Kind.FRAGMENT_SPREAD && !seen.has(sel.name.value)) {
        seen.add(sel.name.value);
        const frag = fragments.get(sel.name.value);
        if (frag) walk(frag.selectionSet);
      }
    }
  };
  walk(operation.selectionSet);
  return names;
}

/**
 * Parses and validates a document. Answers {document, operation, rootFields} or {errors} (the
 * formatted error objects of a document that cannot run).
 */
function prepare(schema, text, operationName) {
  let document;
  try {
    document = parse(text);
  } catch (e) {
    return { errors: [formatError(e)] };
  }
  const errors = validate(schema, document);
  if (errors.length) return { errors: errors.map((e) => formatError(e)) };
  const operation = getOperationAST(document, operationName || undefined);
  if (!operation) {
    return {
      errors: [{
        message: operationName ? `no operation named "${operationName}"` : 'the document must hold exactly one operation or name the one to run',
        code: VALIDATION_CODE,
        details: { code: 'invalid_document' },
      }],
    };
  }
  return { document, operation, rootFields: rootFieldNames(document, operation) };
}

/** Runs a prepared query or mutation; answers the reply object {data, errors?}. */
async function run(schema, prepared, { rootValue, contextValue, variableValues, operationName, log }) {
  const result = await execute({
    schema, document: prepared.document, rootValue, contextValue, variableValues, operationName: operationName || undefined,
  });
  const reply = {};
  if (result.errors && result.errors.length) reply.errors = result.errors.map((e) => formatError(e, log));
  if ('data' in result) reply.data = result.data;
  return reply;
}

/** Quick guess at the root fields of a body's query, for fault matching; never throws. */
function peekRootFields(schema, text) {
  try {
    const document = parse(text);
    const operation = getOperationAST(document);
    return operation ? rootFieldNames(document, operation) : [];
  } catch {
    return [];
  }
}

module.exports = {
  prepare, run, formatError, rootFieldNames, peekRootFields, VALIDATION_CODE,
};
