'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');
const { ALREADY_COMPLETED, readReceipt } = require('../lib/shop');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

// The test renderer writes texts as they are, so the receipt's quotes and backslashes are escaped here.
function buy(accessKey, receipt) {
  const literal = (typeof receipt === 'string' ? receipt : JSON.stringify(receipt)).replace(/\\/g, '\\\\').replace(/"/g, '\\"');
  return h.send('mutation', [text.field('buyShopItem', {
    args: [['platform', text.enumValue('ANDROID')], ['receipt', literal]], sub: [text.field('source'), text.field('sourceData')],
  })], accessKey);
}

// A receipt as the store stand-in writes it: the purchase as JSON text inside the payload's JSON text.
function storeReceipt(transactionId, productId, { orderId = transactionId, nest = false } = {}) {
  const purchase = { orderId, productId, purchaseTime: 1766900000000, purchaseState: 0, developerPayload: '{"id":1}' };
  const payload = { json: nest ? purchase : JSON.stringify(purchase), signature: 'c2ln' };
  return { Store: 'StandInStore', TransactionID: transactionId, ProductId: productId, Payload: nest ? payload : JSON.stringify(payload) };
}

test('a store receipt is credited once; sent again it answers the already-completed text under "hash"', async () => {
  const { accessKey, id } = await h.login('shop-once');
  const receipt = storeReceipt('SI.1a2b.1', 'tickets_small');
  const first = await buy(accessKey, receipt);
  assert.deepEqual(first.json.data.buyShopItem, [{ source: 'shop_item', sourceData: { id: 1 } }]);
  // The client's reader may have nested the payload's texts: the same transaction all the same.
  const again = await buy(accessKey, storeReceipt('SI.1a2b.1', 'tickets_small', { nest: true }));
  assert.equal(again.json.data.buyShopItem, null);
  assert.equal(again.json.errors[0].code, 409);
  assert.equal(again.json.errors[0].details.hash, ALREADY_COMPLETED);
  const players = (await h.control('GET', 'players')).json.players;
  assert.equal(players.find((p) => p.id === id).purchasesCount, 1);
  // Another account replaying the receipt is not credited either.
  const other = await h.login('shop-once-other');
  assert.equal((await buy(other.accessKey, receipt)).json.errors[0].details.hash, ALREADY_COMPLETED);
});

test('a receipt whose payload names another purchase is refused without a "hash" and not marked seen', async () => {
  const { accessKey } = await h.login('shop-altered');
  const altered = await buy(accessKey, storeReceipt('1234567890123456789012', 'tickets_big', { orderId: '1.2345678901234568e+21' }));
  assert.equal(altered.json.data.buyShopItem, null);
  assert.equal(altered.json.errors[0].details.code, 'invalid_receipt');
  assert.equal(altered.json.errors[0].details.hash, undefined);
  const intact = await buy(accessKey, storeReceipt('1234567890123456789012', 'tickets_big'));
  assert.equal(intact.json.data.buyShopItem[0].source, 'shop_item');
});

test('readReceipt takes ids as texts or safe integers and refuses what names no purchase', () => {
  assert.deepEqual(readReceipt('{"ProductId":"spins_pack","TransactionID":77}'), { productId: 'spins_pack', transactionId: '77' });
  assert.deepEqual(readReceipt({ productId: 'a', transactionId: 'x' }), { productId: 'a', transactionId: 'x' });
  for (const bad of ['not json', '[]', '{"ProductId":"a"}', '{"ProductId":"a","TransactionID":1e300}',
    '{"ProductId":"a","TransactionID":"t","Payload":"{"}', '{"ProductId":"a","TransactionID":"t","Payload":{"json":7}}']) {
    assert.throws(() => readReceipt(bad), (e) => e.details.code === 'invalid_receipt', bad);
  }
});
