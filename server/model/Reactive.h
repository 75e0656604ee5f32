#pragma once
// Every reactive mirror of the game server's schema: the observable copies of the records
// that the lobby controllers fill and the screens watch (ReactiveMirror.h has the rule).

#include "server/model/ReactiveAdmin.h"
#include "server/model/ReactiveBalance.h"
#include "server/model/ReactiveChallenge.h"
#include "server/model/ReactiveConfiguration.h"
#include "server/model/ReactiveInbox.h"
#include "server/model/ReactiveRoot.h"
#include "server/model/ReactiveUser.h"
