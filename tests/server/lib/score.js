'use strict';
// Score upload: the client sends its points AES-256-CBC encrypted (PKCS#7) under the shared
// score key, with a fresh 16-byte initialisation vector; both travel as standard Base64.

const crypto = require('node:crypto');
const { ServerError } = require('./errors');

const BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

function strictBase64(text, what) {
  if (typeof text !== 'string' || text.length === 0 || !BASE64.test(text)) {
    throw new ServerError(400, `${what} is not Base64`, { code: 'invalid_score', field: what });
  }
  return Buffer.from(text, 'base64');
}

/** Checks a Base64 score key and answers its 32 bytes. */
function parseScoreKey(text) {
  if (typeof text !== 'string' || !BASE64.test(text)) throw new Error('the score key must be Base64');
  const key = Buffer.from(text, 'base64');
  if (key.length !== 32) throw new Error(`the score key must be 32 bytes, got ${key.length}`);
  return key;
}

/** Decrypts the points text of updateRecord; answers a 32-bit integer or throws ServerError 400. */
function decryptScore(key, ivText, pointsText) {
  const iv = strictBase64(ivText, 'initializationVector');
  if (iv.length !== 16) {
    throw new ServerError(400, 'initializationVector must be 16 bytes', { code: 'invalid_score', field: 'initializationVector' });
  }
  const cipherBytes = strictBase64(pointsText, 'points');
  if (cipherBytes.length % 16 !== 0) {
    throw new ServerError(400, 'points is not a whole number of cipher blocks', { code: 'invalid_score', field: 'points' });
  }
  let plain;
  try {
    const decipher = crypto.createDecipheriv('aes-256-cbc', key, iv);
    plain = Buffer.concat([decipher.update(cipherBytes), decipher.final()]).toString('utf8');
  } catch {
    throw new ServerError(400, 'points cannot be decrypted with the score key', { code: 'invalid_score', field: 'points' });
  }
  if (!/^-?\d{1,10}$/.test(plain)) {
    throw new ServerError(400, 'decrypted points are not a decimal integer', { code: 'invalid_score', field: 'points' });
  }
  const points = Number(plain);
  if (points < -2147483648 || points > 2147483647) {
    throw new ServerError(400, 'decrypted points do not fit in 32 bits', { code: 'invalid_score', field: 'points' });
  }
  return points;
}

/** The client's side of the exchange, for tests: answers {iv, points} Base64 texts. */
function encryptScore(key, points, iv = crypto.randomBytes(16)) {
  const cipher = crypto.createCipheriv('aes-256-cbc', key, iv);
  const bytes = Buffer.concat([cipher.update(String(points), 'utf8'), cipher.final()]);
  return { iv: iv.toString('base64'), points: bytes.toString('base64') };
}

module.exports = { parseScoreKey, decryptScore, encryptScore };
