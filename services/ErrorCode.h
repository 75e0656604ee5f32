#pragma once
// The application's error codes and their translated texts (term "ErrorCode_" + the code's name).

#include <cstdint>
#include <string>
#include <string_view>

namespace WNX::Errors {

class ErrorCode {
public:
    enum class ErrorCodes : std::int32_t {
        Unknown = -100,
        ErrorHandled = -1,
        NoError = 0,
        SocialConnectCancelled = 100,
        SocialConnectAuthenticationFailed = 200,
    };

    static constexpr std::string_view LocalizationPrefix = "ErrorCode_";

    // The member's name; the empty text for a value that names no member.
    static std::string ToString(ErrorCodes error);
    // The translation of "ErrorCode_" + name; the empty text for a value that names no member.
    static std::string ToLocalizedString(ErrorCodes error);
};

} // namespace WNX::Errors
