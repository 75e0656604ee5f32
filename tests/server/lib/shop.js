'use strict';
// Store receipts as the server validates them before a purchase is credited: the product and
// the transaction it names, and, when the receipt carries the platform's signed payload (as
// JSON text or already nested), that the payload names the same product and transaction, so a
// receipt whose numbers or texts were altered on the way is refused rather than credited.

const { ServerError } = require('./errors');

// The text the client looks for under the error's "hash" detail: it confirms the purchase with
// the platform store, which then stops handing the receipt over.
const ALREADY_COMPLETED = 'This transaction has already been completed';

function invalid(message, extra = {}) {
  return new ServerError(400, message, { code: 'invalid_receipt', ...extra });
}

// A member that may be JSON text or the value that text holds.
function nested(value, name) {
  if (typeof value !== 'string') return value;
  try {
    return JSON.parse(value);
  } catch {
    throw invalid(`the receipt's ${name} is not JSON`);
  }
}

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

// An id as text; a client may send a number-like id as a number.
function idText(value) {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isSafeInteger(value)) return String(value);
  return '';
}

/** The product and transaction a receipt names; throws a ServerError for a malformed one. */
function readReceipt(receipt) {
  const r = nested(receipt, 'text');
  if (!isObject(r)) throw invalid('the receipt must be an object');
  const productId = r.productId ?? r.ProductId;
  const transactionId = idText(r.transactionId ?? r.TransactionID);
  if (typeof productId !== 'string' || !productId) throw invalid('the receipt names no product');
  if (!transactionId) throw invalid('the receipt lacks a transactionId');
  if (r.Payload !== undefined) {
    const payload = nested(r.Payload, 'Payload');
    const purchase = isObject(payload) ? nested(payload.json, 'Payload.json') : null;
    if (!isObject(purchase)) throw invalid('the receipt\'s payload holds no purchase');
    if (idText(purchase.orderId) !== transactionId || purchase.productId !== productId) {
      throw invalid('the receipt\'s payload names another purchase', {
        transactionId, orderId: purchase.orderId ?? null,
      });
    }
  }
  return { productId, transactionId };
}

/**
 * Credits a receipt's shop item once. `seen` holds every transaction credited so far, on every
 * account: a receipt sent again is answered with the already-completed error.
 */
function buyShopItem(state, player, { platform, receipt, token }) {
  const { productId, transactionId } = readReceipt(receipt);
  const idMember = platform === 'IOS' ? 'iosId' : 'androidId';
  const item = state.shopItems.find((i) => i[idMember] === productId || (platform === 'EDITOR' && i.androidId === productId));
  if (!item) throw new ServerError(404, `no shop item for product ${productId}`, { code: 'unknown_product', productId });
  if (state.transactions.has(transactionId)) {
    throw new ServerError(409, ALREADY_COMPLETED, { code: 'already_completed', transactionId, hash: ALREADY_COMPLETED });
  }
  state.transactions.add(transactionId);
  player.purchasesCount += 1;
  player.purchases = [...(player.purchases || []), { productId, transactionId, platform, token: token ?? null }];
  return [state.grantReward(player, {
    source: 'shop_item', type: 'shop', balance: item.rewards || {}, sourceData: { id: item.id },
  })];
}

module.exports = { ALREADY_COMPLETED, readReceipt, buyShopItem };
