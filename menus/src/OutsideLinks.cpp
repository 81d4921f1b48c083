/*
 * Builds the addresses that lead out of the app and passes them to the system to open. They are
 * read from the current build settings on each call.
 */
#include "menus/OutsideLinks.h"

#include "backend/BuildSettings.h"
#include "engine/core/Application.h"

namespace velmora::links {

namespace {
// Works byte by byte, so a space becomes %20 and a two-byte UTF-8 letter becomes two escapes. The
// unsigned char keeps c >> 4 within 0 to 15, the range of kHex.
std::string PercentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::string SupportMail() {
    // The subject is encoded because a space or an ampersand would break the query.
    return "mailto:" + BackendBuildSettings::Current().supportEmail +
           "?subject=" + PercentEncode(kProductName);
}
std::string WebSite() {
    return BackendBuildSettings::Current().webSite;
}
std::string EarlyAccessPage() {
    return BackendBuildSettings::Current().earlyAccessPage;
}
std::string StorePage() {
    return BackendBuildSettings::Current().storePage;
}
std::string PasswordResetPage() {
    return BackendBuildSettings::Current().passwordResetPage;
}

void Open(const std::string& url) {
    engine::Application::OpenURL(url);
}

}  // namespace velmora::links
