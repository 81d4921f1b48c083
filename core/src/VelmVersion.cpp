// The minimum-version check of the controller.
#include <cctype>
#include <cstdint>
#include <memory>

#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "spine/MenuPresenter.h"

namespace velmora {

std::string MinimumVersionSource::overrideUrl;

namespace {

// A version text is a few bytes; more is not a version file.
constexpr std::uint64_t kMinimumVersionAnswerLimit = 4096;

// Keeps the range [b, e): " 1.2\n" gives b = 1, e = 4 and so "1.2". Text of nothing but whitespace
// ends with b == e and gives an empty string.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

}  // namespace

// Accepts two to four dot-separated groups of digits: "1.2.10" becomes {1, 2, 10}, while "1",
// "1..2", "v1.2" and "1.2.3.4.5" give nullopt. Spaces are refused too, so text from outside needs
// Trim first.
std::optional<DottedVersion> DottedVersion::Parse(const std::string& text) {
    DottedVersion v;
    std::string part;
    auto flush = [&]() -> bool {
        // An empty part means a leading, doubled or trailing dot. The length check also keeps
        // stoll from throwing on overflow.
        if (part.empty() || part.size() > 9) return false;  // 9 digits fit every int component
        v.parts.push_back(std::stoll(part));
        part.clear();
        return true;
    };
    for (char c : text) {
        if (c == '.') {
            if (!flush()) return std::nullopt;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            part.push_back(c);
        } else {
            return std::nullopt;
        }
    }
    // The last component has no dot after it, so it is closed here; empty text fails here as well.
    if (!flush()) return std::nullopt;
    if (v.parts.size() < 2 || v.parts.size() > 4) return std::nullopt;
    return v;
}

// The first differing component decides, by number: 1.10 is above 1.9. If all shared components
// match, the longer version is greater, so 1.2 against 1.2.0 gives -1.
int DottedVersion::Compare(const DottedVersion& other) const {
    const size_t n = std::min(parts.size(), other.parts.size());
    for (size_t i = 0; i < n; ++i) {
        if (parts[i] != other.parts[i]) return parts[i] < other.parts[i] ? -1 : 1;
    }
    if (parts.size() == other.parts.size()) return 0;
    return parts.size() < other.parts.size() ? -1 : 1;
}

void Velm::CheckForUpdate() {
    StartRoutine(CheckForUpdateRoutine());
}

engine::Routine Velm::CheckForUpdateRoutine() {
    const std::string url = MinimumVersionSource::overrideUrl.empty()
                                ? minVer_velmora_android
                                : MinimumVersionSource::overrideUrl;
    if (url.empty()) {
        engine::Log::Warning("No minimum-version address is set; the update check is skipped");
        co_return;
    }
    // A plain GET: the backend's headers are not sent to the version file's host.
    auto request = std::make_shared<engine::WebRequest>(url);
    request->SetMaxResponseBytes(kMinimumVersionAnswerLimit);
    request->Send();
    co_await request;
    // A failed request is only logged; needsUpdate and the menu stay as they are.
    if (request->failed()) {
        engine::Log::Error(request->error());
        co_return;
    }
    CheckMinimumVersion(request->text());
}

void Velm::CheckMinimumVersion(const std::string& minimumVersionString) {
    const std::string minText = Trim(minimumVersionString);
    // The answer is logged once, and cut: it is whatever the server sent.
    engine::Log::Info("Min version is " + engine::LogExcerpt(minText));
    engine::Log::Info("Current version is " + version);
    auto minimum = DottedVersion::Parse(minText);
    auto current = DottedVersion::Parse(Trim(version));
    if (!minimum || !current) {
        engine::Log::Error(!minimum
                               ? std::string("The minimum version text is not a dotted version")
                               : "Version text is not a dotted version: " + version);
        return;
    }
    const int c = current->Compare(*minimum);
    if (c > 0) {
        engine::Log::Info("Exceed minimum version");
    } else if (c == 0) {
        engine::Log::Info("Meet minimum version");
    } else {
        engine::Log::Info("Need to update");
        if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::updateAppMenu);
        // Set even when there is no menu director to show the menu.
        needsUpdate = true;
    }
}

}  // namespace velmora
