/*
 * Turns error codes into names and translated texts; the name from ToString is also the tail of
 * the translation term, so changing a name here changes the term looked up.
 */
#include "services/ErrorCode.h"

#include "services/TextProvider.h"

namespace WNX::Errors {

std::string ErrorCode::ToString(ErrorCodes error)
{
    switch (error) {
    case ErrorCodes::Unknown: return "Unknown";
    case ErrorCodes::ErrorHandled: return "ErrorHandled";
    case ErrorCodes::NoError: return "NoError";
    case ErrorCodes::SocialConnectCancelled: return "SocialConnectCancelled";
    case ErrorCodes::SocialConnectAuthenticationFailed: return "SocialConnectAuthenticationFailed";
    }
    return {};
}

std::string ErrorCode::ToLocalizedString(ErrorCodes error)
{
    const std::string name = ToString(error);
    if (name.empty()) return {};
    // NoError, for example, is looked up as "ErrorCode_NoError".
    return TextProvider::Translate(std::string(LocalizationPrefix) + name);
}

} // namespace WNX::Errors
