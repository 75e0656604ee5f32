/*
 * Keeps observable copies of back-office records, so that other code can watch a value change
 * instead of reading the record again. The classes share one pattern: private reactive properties
 * hold the values, getters hand out read-only views, and MirrorFields pairs a field's JSON name
 * with the member that holds it. The ReactiveMirror base receives the class and its record type as
 * template arguments and reaches the members through that list when it copies a record in or
 * releases the mirror. RealBalanceReactive also nests a whole BalanceReactive, which brings the
 * counter look-ups and arithmetic with it.
 */
#pragma once
// Mirrors of the records that only the server's administration operations return.

#include "server/model/ReactiveBalance.h"
#include "server/model/ReactiveMirror.h"
#include "server/model/RecordsAdmin.h"

#include <optional>
#include <string>
#include <tuple>

namespace Lobby::Model::Generated {

// A back-office role.
class RoleReactive final : public ReactiveMirror<RoleReactive, Generated::Role> {
public:
    RoleReactive();
    // The override shows that the base destructor is virtual, so a mirror may be deleted through a
    // pointer to its ReactiveMirror base.
    ~RoleReactive() override;

    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    // Held as an untyped JSON token. Neither its shape nor its keys are checked here, so a reader
    // has to cope with a missing or unexpected entry.
    rx::IReadOnlyReactiveProperty<JsonToken> Settings() const { return _settings; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }

    // The member pointers are formed inside the class, where private names are accessible, so the
    // base can use them without being a friend. The base is instantiated while this class is still
    // incomplete, so it can call this function only from its own method bodies, which are compiled
    // later. A new field needs a property, a getter and an entry here.
    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("id", &RoleReactive::_id),
            MirrorMember("name", &RoleReactive::_name),
            MirrorMember("settings", &RoleReactive::_settings),
            MirrorMember("type", &RoleReactive::_type),
        };
    }

private:
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveProperty<JsonToken> _settings;
    rx::ReactiveProperty<std::optional<std::string>> _type;
};

// An administrator account of the server's back office.
class AdminReactive final : public ReactiveMirror<AdminReactive, Generated::Admin> {
public:
    AdminReactive();
    ~AdminReactive() override;

    rx::IReadOnlyReactiveProperty<std::optional<std::string>> AccessKey() const { return _accessKey; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Email() const { return _email; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    // Returned by reference, while the property getters return their views by value. The elements
    // are plain Role records, not RoleReactive mirrors, so the name of a single role cannot be
    // watched on its own.
    rx::IReadOnlyReactiveCollection<Generated::Role>& Roles() const { return _roles; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("accessKey", &AdminReactive::_accessKey),
            MirrorMember("email", &AdminReactive::_email),
            MirrorMember("id", &AdminReactive::_id),
            MirrorMember("roles", &AdminReactive::_roles),
        };
    }

private:
    rx::ReactiveProperty<std::optional<std::string>> _accessKey;
    rx::ReactiveProperty<std::optional<std::string>> _email;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveCollection<Generated::Role> _roles;
};

// A user's balance as the server stores it.
class RealBalanceReactive final : public ReactiveMirror<RealBalanceReactive, Generated::RealBalance> {
public:
    RealBalanceReactive();
    ~RealBalanceReactive() override;

    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<int> UserId() const { return _userId; }

    // A mirror inside a mirror: its counters are watched one by one through its own getters. It is
    // a public member without a read-only view, so callers can also reach its non-const methods,
    // such as Add and ReduceBalance, and change the counters locally.
    BalanceReactive Extra;

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("extra", &RealBalanceReactive::Extra),
            MirrorMember("id", &RealBalanceReactive::_id),
            MirrorMember("userId", &RealBalanceReactive::_userId),
        };
    }

private:
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<int> _userId;
};

// A server rule of the roulette wheels.
class RouletteRuleReactive final : public ReactiveMirror<RouletteRuleReactive, Generated::RouletteRule> {
public:
    RouletteRuleReactive();
    ~RouletteRuleReactive() override;

    rx::IReadOnlyReactiveProperty<bool> Enabled() const { return _enabled; }
    rx::IReadOnlyReactiveProperty<JsonToken> Extra() const { return _extra; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("enabled", &RouletteRuleReactive::_enabled),
            MirrorMember("extra", &RouletteRuleReactive::_extra),
            MirrorMember("id", &RouletteRuleReactive::_id),
            MirrorMember("name", &RouletteRuleReactive::_name),
        };
    }

private:
    rx::ReactiveProperty<bool> _enabled;
    rx::ReactiveProperty<JsonToken> _extra;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _name;
};

// The server's own settings.
class ServerSettingsReactive final : public ReactiveMirror<ServerSettingsReactive, Generated::ServerSettings> {
public:
    ServerSettingsReactive();
    ~ServerSettingsReactive() override;

    rx::IReadOnlyReactiveProperty<int> UtcOffset() const { return _utcOffset; }

    static constexpr auto MirrorFields()
    {
        // With a single entry, std::tuple{...} makes a one-element tuple only as long as
        // MirrorMember returns neither a std::pair nor a std::tuple; deduction would take either
        // of those apart or copy it instead of wrapping it.
        return std::tuple{
            MirrorMember("utcOffset", &ServerSettingsReactive::_utcOffset),
        };
    }

private:
    rx::ReactiveProperty<int> _utcOffset;
};

// A named block of server settings.
class SettingsReactive final : public ReactiveMirror<SettingsReactive, Generated::Settings> {
public:
    SettingsReactive();
    ~SettingsReactive() override;

    rx::IReadOnlyReactiveProperty<JsonToken> Data() const { return _data; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("data", &SettingsReactive::_data),
            MirrorMember("id", &SettingsReactive::_id),
            MirrorMember("name", &SettingsReactive::_name),
        };
    }

private:
    rx::ReactiveProperty<JsonToken> _data;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _name;
};

// Free-form data the server keeps for a user.
class UserStorageReactive final : public ReactiveMirror<UserStorageReactive, Generated::UserStorage> {
public:
    UserStorageReactive();
    ~UserStorageReactive() override;

    rx::IReadOnlyReactiveProperty<JsonToken> Data() const { return _data; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("data", &UserStorageReactive::_data),
        };
    }

private:
    rx::ReactiveProperty<JsonToken> _data;
};

// Copying and releasing are compiled once, in the model library.
extern template class ReactiveMirror<RoleReactive, Role>;
// An extern line stops each including source from instantiating the base itself, so one source has
// to hold the matching explicit instantiation or the program fails to link.
extern template class ReactiveMirror<AdminReactive, Admin>;
extern template class ReactiveMirror<RealBalanceReactive, RealBalance>;
extern template class ReactiveMirror<RouletteRuleReactive, RouletteRule>;
extern template class ReactiveMirror<ServerSettingsReactive, ServerSettings>;
extern template class ReactiveMirror<SettingsReactive, Settings>;
extern template class ReactiveMirror<UserStorageReactive, UserStorage>;

} // namespace Lobby::Model::Generated
