/*
 * Holds what callers see of a web request, with its whole state in one Impl that the transfer code
 * fills in. Setters write to it only while the state is Created; Send then hands it to libcurl,
 * and the accessors read whatever has arrived so far. Send does not wait for the response: callers
 * watch IsDone and then look at result and error.
 */
#include "engine/web/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "web/Transfer.h"

namespace engine {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size check must come first, as this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool HasLineBreakOrNul(std::string_view text) {
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it. A line
    // break would start another header line, and a NUL would cut the line short when Start passes
    // it on as a C string.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Returns the first match. An absent header is nullopt, which differs from one with an empty
// value.
std::optional<std::string> FindHeader(const HeaderList& list, std::string_view name) {
    for (const auto& [key, value] : list) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

}  // namespace

// Impl lives on the heap so that its address stays the same when the request is moved; libcurl
// keeps pointers to it.
WebRequest::WebRequest(std::string url, std::string method) : impl_(std::make_unique<Impl>()) {
    impl_->url = std::move(url);
    impl_->method = std::move(method);
}

// A moved-from request has no Impl, and the other methods use it without checking.
WebRequest::WebRequest(WebRequest&&) noexcept = default;
// Assigning over a running request destroys its Impl, which cancels that transfer.
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::~WebRequest() = default;

void WebRequest::SetUrl(std::string url) {
    if (impl_->state == Impl::State::Created) impl_->url = std::move(url);
}

void WebRequest::SetMethod(std::string method) {
    if (impl_->state == Impl::State::Created) impl_->method = std::move(method);
}

// Unlike the other setters, this one reports a refusal instead of ignoring the call.
Result<void> WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    // The value may be a secret; name the header only.
    const std::string refused =
        "Refused request header \"" + std::string(name.substr(0, 64)) + "\"";
    if (impl_->state != Impl::State::Created) return Fail(refused + ": the request is sent");
    if (name.empty() || HasLineBreakOrNul(name) || HasLineBreakOrNul(value) ||
        name.find(':') != std::string_view::npos)
        return Fail(refused + ": invalid characters");
    for (auto& [key, existing] : impl_->requestHeaders) {
        if (EqualsIgnoreCase(key, name)) {
            // Replaces the value in place and keeps the first spelling: "accept" set after
            // "Accept" changes only the value.
            existing = std::string(value);
            return Ok();
        }
    }
    impl_->requestHeaders.emplace_back(std::string(name), std::string(value));
    return Ok();
}

void WebRequest::SetBody(std::string bytes) {
    if (impl_->state == Impl::State::Created) impl_->body = std::move(bytes);
}

void WebRequest::SetDownloadFile(std::filesystem::path path) {
    if (impl_->state == Impl::State::Created) impl_->downloadPath = std::move(path);
}

// OnBody asks for the sink before the file, so a sink takes the bytes if both are set.
void WebRequest::SetBodySink(BodySink sink) {
    if (impl_->state == Impl::State::Created) impl_->sink = std::move(sink);
}

void WebRequest::SetMaxResponseBytes(std::uint64_t limit) {
    if (impl_->state == Impl::State::Created) impl_->maxBytes = limit;
}

void WebRequest::DiscardBody() {
    if (impl_->state == Impl::State::Created) impl_->discardBody = true;
}

// An Authorization header makes the request same-origin at Send even under AnyOrigin.
void WebRequest::SetRedirectPolicy(RedirectPolicy policy) {
    if (impl_->state == Impl::State::Created) impl_->redirectPolicy = policy;
}

void WebRequest::Send() {
    if (impl_->state != Impl::State::Created) {
        Log::Warning("A web request was sent twice; the second send is ignored");
        return;
    }
    // An immediate failure needs no handling here: the request is then already Done and carries
    // its error.
    impl_->Start();
}

// Also works before Send: the state goes straight to Done, and a later Send is ignored.
void WebRequest::Abort() {
    if (impl_->state != Impl::State::Done) impl_->Cancel("Request aborted");
}

const std::string& WebRequest::url() const {
    return impl_->url;
}
const std::string& WebRequest::method() const {
    return impl_->method;
}
const HeaderList& WebRequest::requestHeaders() const {
    return impl_->requestHeaders;
}
std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    return FindHeader(impl_->requestHeaders, name);
}
const std::string& WebRequest::uploadBody() const {
    return impl_->body;
}

bool WebRequest::isSent() const {
    return impl_->state != Impl::State::Created;
}
bool WebRequest::IsDone() const {
    return impl_->state == Impl::State::Done;
}
WebRequestResult WebRequest::result() const {
    return impl_->result;
}
const std::string& WebRequest::error() const {
    return impl_->error;
}
long WebRequest::responseCode() const {
    return impl_->responseCode;
}

// Success gives 1 even when no length was announced; until then an unknown length gives 0. With
// 250 of 1000 bytes the result is 0.25.
float WebRequest::downloadProgress() const {
    if (impl_->result == WebRequestResult::Success) return 1.0f;
    if (impl_->contentLength <= 0 || impl_->responseCode >= 400) return 0.0f;
    double ratio = double(impl_->received) / double(impl_->contentLength);
    return float(std::clamp(ratio, 0.0, 1.0));
}

std::uint64_t WebRequest::downloadedBytes() const {
    return impl_->received;
}
// For a download to a file or sink, this holds the body of an error response, if there was one.
const std::string& WebRequest::text() const {
    return impl_->text;
}
const HeaderList& WebRequest::responseHeaders() const {
    return impl_->responseHeaders;
}
std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    return FindHeader(impl_->responseHeaders, name);
}
const std::string& WebRequest::finalUrl() const {
    // finalUrl is filled in when the transfer finishes; before that, or after a cancel, the
    // request's own URL stands in.
    return impl_->finalUrl.empty() ? impl_->url : impl_->finalUrl;
}

}  // namespace engine
