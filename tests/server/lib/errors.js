'use strict';
// A failure the server reports to the client as one GraphQL error object.

class ServerError extends Error {
  /**
   * @param {number} code numeric error code the client sees in "code"
   * @param {string} message human-readable text
   * @param {object} details extra members of "details" (e.g. {code: 'hash_used', hash})
   */
  constructor(code, message, details = {}) {
    super(message);
    this.code = code;
    this.details = details;
  }
}

module.exports = { ServerError };
