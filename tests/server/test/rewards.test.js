'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { start, text } = require('./support/harness');
const { UNOPENED_GIFTS_LIMIT } = require('../lib/state');

let h;
test.before(async () => { h = await start(); });
test.after(() => h.close());

async function playerState(id) {
  return (await h.control('GET', 'players')).json.players.find((p) => p.id === id);
}

function spend(accessKey, pairs) {
  return h.send('mutation', [text.field('reduceBalance', { args: [['extra', text.input(pairs)]] })], accessKey);
}

test('a premium spin takes an unused spin hash once and grants the drawn prize as a pushed reward', async () => {
  const { accessKey, id } = await h.login('rewards-spin');
  await h.control('POST', 'player', { playerId: id, balance: { spin: 1 } });
  const hash = (await spend(accessKey, [['spin', 1]])).json.data.reduceBalance.spin.hash;
  const spin = () => h.send('mutation', [text.field('spinRoulette', {
    args: [['hash', hash], ['lotIds', [9, 11]]], sub: [text.field('id'), text.field('type')],
  })], accessKey);
  const first = await spin();
  assert.ok([9, 11].includes(first.json.data.spinRoulette.id));
  assert.equal(first.json.data.spinRoulette.type, 'premium');
  const p = await playerState(id);
  assert.equal(p.rewards.at(-1).source, 'premium_roulette');
  assert.equal(p.rewards.at(-1).sourceData.id, first.json.data.spinRoulette.id);
  assert.equal(p.unconfirmedEvents.at(-1).field, 'newReward');
  const again = await spin();
  assert.equal(again.json.data.spinRoulette, null);
  assert.equal(again.json.errors[0].details.code, 'hash_used');
});

test('a purchase is granted once per transaction', async () => {
  const { accessKey, id } = await h.login('rewards-buy');
  // The test renderer writes texts as they are, so the receipt's quotes are escaped here.
  const buy = (receipt) => h.send('mutation', [text.field('buyShopItem', {
    args: [['platform', text.enumValue('ANDROID')], ['receipt', receipt.replace(/"/g, '\\"')]], sub: [text.field('source'), text.field('sourceData')],
  })], accessKey);
  const receipt = JSON.stringify({ productId: 'tickets_small', transactionId: 'tx-1' });
  const first = await buy(receipt);
  assert.deepEqual(first.json.data.buyShopItem, [{ source: 'shop_item', sourceData: { id: 1 } }]);
  assert.equal((await playerState(id)).purchasesCount, 1);
  const again = await buy(receipt);
  assert.equal(again.json.data.buyShopItem, null);
  assert.equal(again.json.errors[0].details.code, 'already_completed');
  const unknown = await buy(JSON.stringify({ productId: 'nothing', transactionId: 'tx-2' }));
  assert.equal(unknown.json.errors[0].details.code, 'unknown_product');
});

test('the ad callback grants an ads wheel prize once per event', async () => {
  const { id } = await h.login('rewards-ads');
  const url = `${h.origin}/ads?provider=ad_network&event_id=ev-1&custom_user_id=${id}&custom_lot_ids=1,2&custom_boosted_hash=&custom_shop_item_name=`;
  const first = await (await fetch(url)).json();
  assert.ok(first.rewardId);
  const second = await (await fetch(url)).json();
  assert.equal(second.rewardId, null);
  const p = await playerState(id);
  assert.equal(p.rewards.filter((r) => r.source === 'ads_roulette').length, 1);
  assert.ok([1, 2].includes(p.rewards.at(-1).sourceData.id));
  assert.equal((await fetch(`${h.origin}/ads?event_id=ev-2&custom_user_id=999999`)).status, 404);
});

test('a gift to a friend is allowed once a day and its refusal names the friend', async () => {
  const a = await h.login('rewards-gift-a');
  const b = await h.login('rewards-gift-b');
  await h.control('POST', 'player', { playerId: a.id, friends: [b.id] });
  const give = () => h.send('mutation', [text.field('giveGift', { args: [['friendId', b.id]] })], a.accessKey);
  const first = await give();
  assert.ok(Date.parse(first.json.data.giveGift) > Date.now());
  const gift = (await playerState(b.id)).rewards.at(-1);
  assert.equal(gift.source, 'friend_gift');
  // The client names the sender from the source data.
  assert.equal(gift.sourceData.fromUserId, a.id);
  const second = await give();
  assert.equal(second.json.data.giveGift, null);
  const { details } = second.json.errors[0];
  assert.deepEqual([details.code, details.friend], ['cool_down_limit', b.id]);
  assert.match(details.friendId, /code.*cool_down_limit/);
});

test('a refused gift names its reason in the friendId detail and grants nothing', async () => {
  const a = await h.login('rewards-refuse-a');
  const b = await h.login('rewards-refuse-b');
  const c = await h.login('rewards-refuse-c');
  await h.control('POST', 'player', { playerId: a.id, friends: [b.id] });
  const give = (to) => h.send('mutation', [text.field('giveGift', { args: [['friendId', to]] })], a.accessKey);
  const refusal = async (to) => {
    const answer = await give(to);
    assert.equal(answer.json.data.giveGift, null);
    return answer.json.errors[0].details;
  };

  const stranger = await refusal(c.id);
  assert.deepEqual(stranger.friendId, { code: 'not_a_friend', message: `player ${c.id} is not a friend` });

  await h.control('POST', 'player', { playerId: a.id, balance: { friendGift: 0 } });
  assert.equal((await refusal(b.id)).friendId, 'code: no_material');

  await h.control('POST', 'player', { playerId: a.id, balance: { friendGift: 3 } });
  for (let i = 0; i < UNOPENED_GIFTS_LIMIT; i++) {
    await h.control('POST', 'reward', { playerId: b.id, source: 'friend_gift', type: 'gift', balance: { friendGift: 1 } });
  }
  assert.equal((await refusal(b.id)).friendId, 'code: unopened_rewards_limit');
  const gifts = (await playerState(b.id)).rewards.filter((r) => r.source === 'friend_gift');
  assert.equal(gifts.length, UNOPENED_GIFTS_LIMIT);
  assert.equal((await playerState(a.id)).balance.friendGift, 3, 'a refusal spends nothing');
});

test('inbox messages are opened into rewards and then collected', async () => {
  const { accessKey, id } = await h.login('rewards-inbox');
  const processed = await h.send('mutation', [text.field('processInboxMessages', {
    sub: [text.field('inboxMessages', { sub: [text.field('id'), text.field('status')] }), text.field('rewards', { sub: [text.field('source')] })],
  })], accessKey);
  const answer = processed.json.data.processInboxMessages;
  assert.equal(answer.inboxMessages.length, 1);
  assert.deepEqual(answer.rewards, [{ source: 'inbox' }]);
  const collected = await h.send('mutation', [text.field('collectInboxMessages', {
    args: [['ids', [answer.inboxMessages[0].id]]], sub: [text.field('status')],
  })], accessKey);
  assert.deepEqual(collected.json.data.collectInboxMessages, [{ status: 'collected' }]);
  assert.equal((await playerState(id)).inboxMessages.find((m) => m.id === answer.inboxMessages[0].id).status, 'collected');
});

test('a reply member can be nulled beside an error or left out', async () => {
  const { accessKey } = await h.login('rewards-faults');
  const query = () => h.send('query', [text.field('currentTime'), text.field('rewards', { sub: [text.field('id')] })], accessKey);
  await h.control('POST', 'fail', { mode: 'nullMember', match: 'rewards', code: 409 });
  const nulled = await query();
  assert.equal(nulled.json.data.rewards, null);
  assert.ok(nulled.json.data.currentTime);
  assert.deepEqual(nulled.json.errors[0].path, ['rewards']);
  await h.control('POST', 'fail', { mode: 'omitMember', match: 'rewards' });
  const omitted = await query();
  assert.deepEqual(Object.keys(omitted.json.data), ['currentTime']);
  assert.equal((await h.control('POST', 'fail', { mode: 'omitMember' })).status, 400);
});

test('a scripted spend reply replaces the issued members of one spend', async () => {
  const { accessKey, id } = await h.login('rewards-scripted-spend');
  await h.control('POST', 'player', { playerId: id, spendReplies: [{ spin: { hash: 'scripted' } }] });
  const first = (await spend(accessKey, [['ticket', 1]])).json.data.reduceBalance;
  assert.equal(first.spin.hash, 'scripted');
  assert.ok(first.ticket.hash);
  const second = (await spend(accessKey, [['ticket', 1]])).json.data.reduceBalance;
  assert.equal(second.spin, undefined);
  assert.equal((await playerState(id)).spendReplies.length, 0);
});

test('a referral link rewards both players, each reward naming the other under the keys the client reads', async () => {
  const inviter = await h.login('rewards-referral-inviter');
  const invited = await h.login('rewards-referral-invited');
  const use = () => h.send('mutation', [text.field('useReferralLink', { args: [['inviterId', String(inviter.id)]] })], invited.accessKey);
  assert.equal((await use()).json.data.useReferralLink, true);
  const accepted = (await playerState(invited.id)).rewards.at(-1);
  const received = (await playerState(inviter.id)).rewards.at(-1);
  assert.deepEqual([accepted.source, accepted.sourceData.referralLink], ['referral_link', inviter.id]);
  assert.deepEqual([received.source, received.sourceData.referralLinkReceived], ['referral_link_received', invited.id]);
  assert.equal((await use()).json.errors[0].details.code, 'referral_used');
});

test('a smart link with a negative use count has no limit but is still used once per player', async () => {
  const link = (accessKey) => h.send('mutation', [text.field('useSmartLink', {
    args: [['channelId', 'email'], ['maxUses', -1], ['uniqKey', 'unlimited-link']],
  })], accessKey);
  const first = await h.login('rewards-link-a');
  const second = await h.login('rewards-link-b');
  assert.equal((await link(first.accessKey)).json.data.useSmartLink, true);
  assert.equal((await link(second.accessKey)).json.data.useSmartLink, true);
  const again = await link(first.accessKey);
  assert.equal(again.json.data.useSmartLink, null);
  assert.equal(again.json.errors[0].details.code, 'link_used');
});
