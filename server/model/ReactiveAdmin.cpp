/*
 * Provides the constructors and destructors of the role, admin, real balance, roulette rule,
 * settings and storage mirrors, and instantiates the ReactiveMirror base for each of them.
 */
#include "server/model/ReactiveAdmin.h"

namespace Lobby::Model::Generated {

// Built, copied and torn down here only: a mirror holds many properties and collections.
RoleReactive::RoleReactive() = default;
RoleReactive::~RoleReactive() = default;

AdminReactive::AdminReactive() = default;
AdminReactive::~AdminReactive() = default;

RealBalanceReactive::RealBalanceReactive() = default;
RealBalanceReactive::~RealBalanceReactive() = default;

RouletteRuleReactive::RouletteRuleReactive() = default;
RouletteRuleReactive::~RouletteRuleReactive() = default;

ServerSettingsReactive::ServerSettingsReactive() = default;
ServerSettingsReactive::~ServerSettingsReactive() = default;

SettingsReactive::SettingsReactive() = default;
SettingsReactive::~SettingsReactive() = default;

UserStorageReactive::UserStorageReactive() = default;
UserStorageReactive::~UserStorageReactive() = default;

// Explicit instantiation makes the compiler emit the template's members in this translation unit.
// Each line pairs a mirror with its record type, and a given pair may be instantiated this way
// only once in the whole program.
template class ReactiveMirror<RoleReactive, Role>;
template class ReactiveMirror<AdminReactive, Admin>;
template class ReactiveMirror<RealBalanceReactive, RealBalance>;
template class ReactiveMirror<RouletteRuleReactive, RouletteRule>;
template class ReactiveMirror<ServerSettingsReactive, ServerSettings>;
template class ReactiveMirror<SettingsReactive, Settings>;
template class ReactiveMirror<UserStorageReactive, UserStorage>;

} // namespace Lobby::Model::Generated
