/*
 * Reads a server description from JSON into a ServerInfo and prepares the text shown when the
 * server is disabled. Read walks the root object, matches member names without regard to case and
 * hands nested objects to their own readers; unknown members are skipped, but a known member of
 * the wrong type fails the whole read. A disabled reason arrives with its type still as text, so
 * Init must run afterwards to parse it, look up the message and hash it. Translation is supplied
 * by the caller and may be absent.
 */
#include "server/connection/ServerInfo.h"

#include "server/model/JsonReader.h"

#include <cctype>
#include <charconv>

namespace Lobby::Server {

namespace {

using Lobby::Model::Generated::JsonDocument;
using Lobby::Model::Generated::JsonNode;

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which plain char can give
        // for bytes above 0x7F.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view text)
{
    // Only the view shrinks, so the result still points into the caller's text. Text made of
    // spaces alone ends up empty.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A text member: a string, or a whole number written in decimal; null keeps the default.
bool ReadText(simdjson::dom::element value, std::string& out)
{
    // The type is checked before each unchecked getter. Fractions such as 1.5, booleans, arrays
    // and objects are refused, which makes the enclosing read fail.
    switch (value.type()) {
    case simdjson::dom::element_type::NULL_VALUE:
        return true;
    case simdjson::dom::element_type::STRING:
        out = std::string(value.get_string().value_unsafe());
        return true;
    case simdjson::dom::element_type::INT64:
        out = std::to_string(value.get_int64().value_unsafe());
        return true;
    // simdjson uses this type for whole numbers too large for a signed 64-bit value.
    case simdjson::dom::element_type::UINT64:
        out = std::to_string(value.get_uint64().value_unsafe());
        return true;
    default:
        return false;
    }
}

bool ReadBool(simdjson::dom::element value, bool& out)
{
    // Null keeps the value already in `out`. The text "true" and the number 1 are not accepted as
    // booleans.
    if (value.is_null())
        return true;
    if (!value.is_bool())
        return false;
    out = value.get_bool().value_unsafe();
    return true;
}

// Calls `field(name, value)` for every member; stops at the first member it refuses.
template <class F>
bool ForEachMember(simdjson::dom::element element, F&& field)
{
    simdjson::dom::object object;
    // Anything but an object fails here, including null, so callers that allow null test for it
    // first.
    if (element.get_object().get(object) != simdjson::SUCCESS)
        return false;
    // Members are visited in document order without a check for duplicates, so a repeated text
    // member overwrites the earlier one unless it is null.
    for (const auto member : object) {
        if (!field(member.key, member.value))
            return false;
    }
    return true;
}

bool ReadReason(simdjson::dom::element element, ServerDisabledReason& out)
{
    return ForEachMember(element, [&](std::string_view name, simdjson::dom::element value) {
        if (EqualsNoCase(name, "Button_IosUrl"))
            return ReadText(value, out.Button_IosUrl);
        if (EqualsNoCase(name, "Button_AndroidUrl"))
            return ReadText(value, out.Button_AndroidUrl);
        if (EqualsNoCase(name, "ButtonLocKey"))
            return ReadText(value, out.ButtonLocKey);
        if (EqualsNoCase(name, "MessageType"))
            return ReadText(value, out.MessageType);
        // Unknown names count as accepted, so new members do not break the read.
        return true;
    });
}

bool ReadScheduleOverride(simdjson::dom::element element, ScheduleOverrideInfo& out)
{
    return ForEachMember(element, [&](std::string_view name, simdjson::dom::element value) {
        if (EqualsNoCase(name, "UseOverride"))
            return ReadBool(value, out.UseOverride);
        if (EqualsNoCase(name, "GameOverrides")) {
            if (value.is_null())
                return true;
            simdjson::dom::array array;
            if (value.get_array().get(array) != simdjson::SUCCESS)
                return false;
            // Collected separately, so a refused item leaves GameOverrides as it was. A null item
            // becomes an empty string, as ReadText leaves the fresh text alone.
            std::vector<std::string> texts;
            for (const auto item : array) {
                std::string text;
                if (!ReadText(item, text))
                    return false;
                texts.push_back(std::move(text));
            }
            out.GameOverrides = std::move(texts);
        }
        return true;
    });
}

// Decodes UTF-8 into UTF-16 code units; a malformed sequence gives U+FFFD for each bad byte.
template <class F>
void ForEachUtf16Unit(std::string_view text, F&& unit)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // The replacement character and a length of one are the fallback. A branch changes them
        // only for a valid sequence, so a cut-off E2 82 gives U+FFFD twice.
        std::uint32_t cp = 0xFFFD;
        std::size_t length = 1;
        auto continuation = [&](std::size_t k) {
            return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        };
        auto bits = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(text[i + k]) & 0x3F); };
        if (b0 < 0x80) {
            cp = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF && continuation(1)) {
            cp = (std::uint32_t(b0 & 0x1F) << 6) | bits(1);
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF && continuation(1) && continuation(2)) {
            // For E2 82 AC this gives 0x2000 | 0x80 | 0x2C = 0x20AC. The range test then refuses
            // overlong forms and surrogates.
            const std::uint32_t v = (std::uint32_t(b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                length = 3;
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4 && continuation(1) && continuation(2) && continuation(3)) {
            const std::uint32_t v = (std::uint32_t(b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            // Refuses overlong forms and values past the end of Unicode, which a lead byte of F4
            // can still reach.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                length = 4;
            }
        }
        if (cp >= 0x10000) {
            // Splits the remaining 20 bits into a surrogate pair: U+1F600 leaves 0xF600, whose
            // upper part 0x3D gives D83D and lower part 0x200 gives DE00.
            cp -= 0x10000;
            unit(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            unit(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            unit(static_cast<std::uint16_t>(cp));
        }
        i += length;
    }
}

} // namespace

// Hashes UTF-16 units in two alternating lanes, the first unit going to `a` and the second to `b`.
// It uses no per-run seed, so equal texts give equal values across runs. Empty text gives
// 371857150; for "A", `a` becomes 177573 ^ 65 = 177636 and the result is 372029405.
std::int32_t StableTextHash(std::string_view utf8Text)
{
    std::uint32_t a = 5381;
    std::uint32_t b = 5381;
    bool first = true;
    ForEachUtf16Unit(utf8Text, [&](std::uint16_t unit) {
        if (first)
            a = (a * 33u) ^ unit;
        else
            b = (b * 33u) ^ unit;
        first = !first;
    });
    // Unsigned arithmetic wraps modulo 2^32 by definition; doing the same in signed integers would
    // be undefined on overflow.
    return static_cast<std::int32_t>(a + b * 1566083941u);
}

ServerDisabledReason::MESSAGE_TYPE ServerDisabledReason::ParseMessageType(std::string_view text)
{
    text = Trim(text);
    // Names are tried before numbers and come from NameOf, so both directions share one spelling.
    // " maintenance " matches after trimming and ignoring case.
    for (const MESSAGE_TYPE type :
         {MESSAGE_TYPE::Invalid, MESSAGE_TYPE::Update, MESSAGE_TYPE::Maintenance, MESSAGE_TYPE::Notification}) {
        if (EqualsNoCase(text, NameOf(type)))
            return type;
    }
    std::int64_t number = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be one number from 0 to 3: "2" is accepted, while "2x", "-1", "7" and
    // numbers too large for 64 bits end as Invalid.
    if (error == std::errc() && end == text.data() + text.size() && number >= 0 && number <= 3)
        return static_cast<MESSAGE_TYPE>(number);
    return MESSAGE_TYPE::Invalid;
}

std::string_view ServerDisabledReason::NameOf(MESSAGE_TYPE type)
{
    switch (type) {
    case MESSAGE_TYPE::Invalid: return "Invalid";
    case MESSAGE_TYPE::Update: return "Update";
    case MESSAGE_TYPE::Maintenance: return "Maintenance";
    case MESSAGE_TYPE::Notification: return "Notification";
    }
    // Reached only by a value outside the enumerators, for example one made by a cast.
    return "Invalid";
}

void ServerDisabledReason::Init(const TranslateFunction& translate)
{
    messageType = ParseMessageType(MessageType);
    // The name is part of the translation key, so changing a string in NameOf also changes which
    // text is looked up.
    std::string key = std::string(MESSAGE_KEY_PREFIX) + "_" + std::string(NameOf(messageType));
    std::optional<std::string> text = translate ? translate(key) : std::nullopt;
    // Without a translation the key itself becomes the message. An empty translation is kept as it
    // is.
    translatedMessage = text ? std::move(*text) : std::move(key);
    // Taken from the final text, so the hash follows its wording and language, not just the
    // message type.
    messageHash = StableTextHash(translatedMessage);
}

std::string ServerDisabledReason::GetButtonText(const TranslateFunction& translate) const
{
    if (!translate)
        return {};
    if (!ButtonLocKey.empty()) {
        // A translator may return the key itself when it has no entry, so that answer counts as
        // missing and the quit text is used instead.
        if (std::optional<std::string> text = translate(ButtonLocKey); text && *text != ButtonLocKey)
            return std::move(*text);
    }
    return translate("Button_Quit").value_or(std::string());
}

std::optional<ServerInfo> ServerInfo::Read(std::string_view text, std::string_view adNetworkName)
{
    auto document = JsonDocument::Parse(text);
    if (!document)
        return std::nullopt;
    // Three member names depend on the caller: "abc" looks for "abcCallbackUrl", "abcAndroidKey"
    // and "abcIOsKey", in any letter case.
    const std::string callbackName = std::string(adNetworkName) + "CallbackUrl";
    const std::string androidKeyName = std::string(adNetworkName) + "AndroidKey";
    const std::string iosKeyName = std::string(adNetworkName) + "IOsKey";
    ServerInfo info;
    // ReadText copies strings out of the document, so `info` stays valid after the document is
    // gone.
    const bool ok = ForEachMember(document->Root().Element(), [&](std::string_view name, simdjson::dom::element value) {
        if (EqualsNoCase(name, "SessionsUrl"))
            return ReadText(value, info.SessionsUrl);
        if (EqualsNoCase(name, "ApiUrl"))
            return ReadText(value, info.ApiUrl);
        if (EqualsNoCase(name, "WebSocketUrl"))
            return ReadText(value, info.WebSocketUrl);
        if (EqualsNoCase(name, callbackName))
            return ReadText(value, info.AdNetworkCallbackUrl);
        if (EqualsNoCase(name, "LocalizationURL"))
            return ReadText(value, info.LocalizationURL);
        if (EqualsNoCase(name, "TermsAndConditionsUrl"))
            return ReadText(value, info.TermsAndConditionsUrl);
        if (EqualsNoCase(name, androidKeyName))
            return ReadText(value, info.AdNetworkAndroidKey);
        if (EqualsNoCase(name, iosKeyName))
            return ReadText(value, info.AdNetworkIosKey);
        if (EqualsNoCase(name, "ServerDisabled")) {
            if (value.is_null()) {
                // Null clears the whole reason, whereas a null text member keeps its earlier
                // value.
                info.ServerDisabled.reset();
                return true;
            }
            // Filled from fresh defaults, so a repeated object replaces the earlier reason instead
            // of merging with it.
            ServerDisabledReason reason;
            if (!ReadReason(value, reason))
                return false;
            info.ServerDisabled = std::move(reason);
            return true;
        }
        if (EqualsNoCase(name, "ScheduleOverride")) {
            if (value.is_null()) {
                info.ScheduleOverride.reset();
                return true;
            }
            ScheduleOverrideInfo schedule;
            if (!ReadScheduleOverride(value, schedule))
                return false;
            info.ScheduleOverride = std::move(schedule);
            return true;
        }
        return true;
    });
    // One refused member discards everything read so far; a partly filled ServerInfo is not
    // returned.
    if (!ok)
        return std::nullopt;
    return info;
}

} // namespace Lobby::Server
