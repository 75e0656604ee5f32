#pragma once
// The enumerations of the game server's schema and their upper-case wire names, the form in
// which request arguments carry them (records keep the server's values as plain text).

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Lobby::Model::Generated {

enum class PlatformType { Android = 0, Editor = 1, Ios = 2 };
enum class TimerType { FriendGift = 0, Ticket = 1 };
enum class SystemTypes { Facebook = 0, GameCenter = 1, SocialSdk = 2, GooglePlay = 3 };
enum class FriendshipsProviderTypes { Facebook = 0, SocialSdk = 1 };
enum class ProviderTypes { Facebook = 0, Google = 1, Twitter = 2 };
enum class AvatarVersions { Original = 0, Thumb = 1 };
enum class SectorTypes { Bound = 0, Current = 1, Friends = 2 };
enum class ValueTypes { Percent = 0, Position = 1 };

// One declared member: its value, its C++ name and its wire name. An empty wire name means
// the member is written by its own name.
template <typename E>
struct EnumMember {
    E Value;
    std::string_view Name;
    std::string_view WireName;
};

// Specialised once per schema enumeration: TypeName and Members (in declaration order).
template <typename E>
struct EnumInfo;

template <typename E>
concept ModelEnum = std::is_enum_v<E> && requires {
    EnumInfo<E>::TypeName;
    EnumInfo<E>::Members;
};

template <>
struct EnumInfo<PlatformType> {
    static constexpr std::string_view TypeName = "PlatformType";
    static constexpr std::array<EnumMember<PlatformType>, 3> Members{{
        {PlatformType::Android, "Android", "ANDROID"},
        {PlatformType::Editor, "Editor", "EDITOR"},
        {PlatformType::Ios, "Ios", "IOS"},
    }};
};

template <>
struct EnumInfo<TimerType> {
    static constexpr std::string_view TypeName = "TimerType";
    static constexpr std::array<EnumMember<TimerType>, 2> Members{{
        {TimerType::FriendGift, "FriendGift", "FRIEND_GIFT"},
        {TimerType::Ticket, "Ticket", "TICKET"},
    }};
};

template <>
struct EnumInfo<SystemTypes> {
    static constexpr std::string_view TypeName = "SystemTypes";
    static constexpr std::array<EnumMember<SystemTypes>, 4> Members{{
        {SystemTypes::Facebook, "Facebook", "FACEBOOK"},
        {SystemTypes::GameCenter, "GameCenter", "GAME_CENTER"},
        {SystemTypes::SocialSdk, "SocialSdk", "SOCIAL_SDK"},
        {SystemTypes::GooglePlay, "GooglePlay", "GOOGLE_PLAY"},
    }};
};

template <>
struct EnumInfo<FriendshipsProviderTypes> {
    static constexpr std::string_view TypeName = "FriendshipsProviderTypes";
    static constexpr std::array<EnumMember<FriendshipsProviderTypes>, 2> Members{{
        {FriendshipsProviderTypes::Facebook, "Facebook", "FACEBOOK"},
        {FriendshipsProviderTypes::SocialSdk, "SocialSdk", "SOCIAL_SDK"},
    }};
};

template <>
struct EnumInfo<ProviderTypes> {
    static constexpr std::string_view TypeName = "ProviderTypes";
    static constexpr std::array<EnumMember<ProviderTypes>, 3> Members{{
        {ProviderTypes::Facebook, "Facebook", "FACEBOOK"},
        {ProviderTypes::Google, "Google", "GOOGLE"},
        {ProviderTypes::Twitter, "Twitter", "TWITTER"},
    }};
};

template <>
struct EnumInfo<AvatarVersions> {
    static constexpr std::string_view TypeName = "AvatarVersions";
    static constexpr std::array<EnumMember<AvatarVersions>, 2> Members{{
        {AvatarVersions::Original, "Original", "ORIGINAL"},
        {AvatarVersions::Thumb, "Thumb", "THUMB"},
    }};
};

template <>
struct EnumInfo<SectorTypes> {
    static constexpr std::string_view TypeName = "SectorTypes";
    static constexpr std::array<EnumMember<SectorTypes>, 3> Members{{
        {SectorTypes::Bound, "Bound", "BOUND"},
        {SectorTypes::Current, "Current", "CURRENT"},
        {SectorTypes::Friends, "Friends", "FRIENDS"},
    }};
};

template <>
struct EnumInfo<ValueTypes> {
    static constexpr std::string_view TypeName = "ValueTypes";
    static constexpr std::array<EnumMember<ValueTypes>, 2> Members{{
        {ValueTypes::Percent, "Percent", "PERCENT"},
        {ValueTypes::Position, "Position", "POSITION"},
    }};
};

// The wire name of a declared member (its own name when it declares none); empty for a
// value that is no declared member, so nothing undeclared ever reaches a request.
template <ModelEnum E>
constexpr std::string_view ToWireName(E value)
{
    for (const auto& member : EnumInfo<E>::Members) {
        if (member.Value == value) {
            return member.WireName.empty() ? member.Name : member.WireName;
        }
    }
    return {};
}

// The member's own name ("FriendGift"); empty for an undeclared value.
template <ModelEnum E>
constexpr std::string_view ToName(E value)
{
    for (const auto& member : EnumInfo<E>::Members) {
        if (member.Value == value) {
            return member.Name;
        }
    }
    return {};
}

// The member written as `wireName` (exact, case-sensitive), or none.
template <ModelEnum E>
constexpr std::optional<E> FromWireName(std::string_view wireName)
{
    for (const auto& member : EnumInfo<E>::Members) {
        const std::string_view written = member.WireName.empty() ? member.Name : member.WireName;
        if (written == wireName) {
            return member.Value;
        }
    }
    return std::nullopt;
}

// The member named `name` ("FriendGift"), or none.
template <ModelEnum E>
constexpr std::optional<E> FromName(std::string_view name)
{
    for (const auto& member : EnumInfo<E>::Members) {
        if (member.Name == name) {
            return member.Value;
        }
    }
    return std::nullopt;
}

namespace detail {
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}
} // namespace detail

// The member whose name or wire name equals `text` ignoring ASCII case, or none: records carry
// the server's own spelling, which may be either ("friendGift", "FriendGift", "FRIEND_GIFT").
template <ModelEnum E>
constexpr std::optional<E> FromAnyNameIgnoringCase(std::string_view text)
{
    for (const auto& member : EnumInfo<E>::Members) {
        if (detail::EqualsIgnoringAsciiCase(member.Name, text)
            || detail::EqualsIgnoringAsciiCase(ToWireName(member.Value), text)) {
            return member.Value;
        }
    }
    return std::nullopt;
}

// The tables list each member once, in the order of their numbers, which the look-ups and the
// round-trip tests rely on.
template <ModelEnum E>
constexpr bool IsWellFormedEnumTable()
{
    const auto& members = EnumInfo<E>::Members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (static_cast<std::size_t>(members[i].Value) != i || members[i].Name.empty()) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (ToWireName(members[j].Value) == ToWireName(members[i].Value)) {
                return false;
            }
        }
    }
    return true;
}

static_assert(IsWellFormedEnumTable<PlatformType>());
static_assert(IsWellFormedEnumTable<TimerType>());
static_assert(IsWellFormedEnumTable<SystemTypes>());
static_assert(IsWellFormedEnumTable<FriendshipsProviderTypes>());
static_assert(IsWellFormedEnumTable<ProviderTypes>());
static_assert(IsWellFormedEnumTable<AvatarVersions>());
static_assert(IsWellFormedEnumTable<SectorTypes>());
static_assert(IsWellFormedEnumTable<ValueTypes>());

} // namespace Lobby::Model::Generated
