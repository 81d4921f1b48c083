#pragma once
// The outside addresses the menus open with the platform, from the backend's build settings.
#include <string>

namespace velmora::links {

inline constexpr const char* kProductName = "Velmora";

// "mailto:" + the support address + "?subject=" + the product name, percent-encoded.
[[nodiscard]] std::string SupportMail();
[[nodiscard]] std::string WebSite();
[[nodiscard]] std::string EarlyAccessPage();
[[nodiscard]] std::string StorePage();
[[nodiscard]] std::string PasswordResetPage();

// Opens `url` with the platform (a headless run records it).
void Open(const std::string& url);

}  // namespace velmora::links
