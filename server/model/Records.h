#pragma once
// Every record of the game server's schema, read from replies and socket events by the JSON
// reader (JsonReader.h). A record holds what the request selected; the rest keeps its
// default: 0, false, or absent for texts, optional values, nested records and lists.

#include "server/model/RecordsAdmin.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsChallenge.h"
#include "server/model/RecordsConfiguration.h"
#include "server/model/RecordsInbox.h"
#include "server/model/RecordsUser.h"
