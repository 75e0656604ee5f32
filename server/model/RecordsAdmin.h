#pragma once
// Records that only the server's administration operations return; the game never requests them.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "server/model/JsonValue.h"
#include "server/model/RecordsBalance.h"

namespace Lobby::Model::Generated {

// A back-office role.
struct Role {
    int Id = 0;
    std::optional<SharedText> Name;
    std::optional<JsonValue> Settings;
    std::optional<SharedText> Type;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("id", &Role::Id),
            JsonMember("name", &Role::Name),
            JsonMember("settings", &Role::Settings),
            JsonMember("type", &Role::Type),
        };
    }
};

// An administrator account of the server's back office.
class Admin {
public:
    std::optional<SharedText> AccessKey;
    std::optional<SharedText> Email;
    int Id = 0;

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::Role>>& Roles() const { return _roles; }

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("accessKey", &Admin::AccessKey),
            JsonMember("email", &Admin::Email),
            JsonMember("id", &Admin::Id),
            JsonMember("roles", &Admin::_roles),
        };
    }

private:
    std::optional<std::vector<Generated::Role>> _roles;
};

// A user's balance as the server stores it.
struct RealBalance {
    std::optional<Generated::Balance> Extra;
    int Id = 0;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("extra", &RealBalance::Extra),
            JsonMember("id", &RealBalance::Id),
            JsonMember("userId", &RealBalance::UserId),
        };
    }
};

// A server rule of the roulette wheels.
struct RouletteRule {
    bool Enabled = false;
    std::optional<JsonValue> Extra;
    int Id = 0;
    std::optional<SharedText> Name;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("enabled", &RouletteRule::Enabled),
            JsonMember("extra", &RouletteRule::Extra),
            JsonMember("id", &RouletteRule::Id),
            JsonMember("name", &RouletteRule::Name),
        };
    }
};

// The server's own settings.
struct ServerSettings {
    int UtcOffset = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("utcOffset", &ServerSettings::UtcOffset),
        };
    }
};

// A named block of server settings.
struct Settings {
    std::optional<JsonValue> Data;
    int Id = 0;
    std::optional<SharedText> Name;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("data", &Settings::Data),
            JsonMember("id", &Settings::Id),
            JsonMember("name", &Settings::Name),
        };
    }
};

// Free-form data the server keeps for a user.
struct UserStorage {
    std::optional<JsonValue> Data;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("data", &UserStorage::Data),
        };
    }
};

} // namespace Lobby::Model::Generated
