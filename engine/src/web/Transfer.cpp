/*
 * Carries one HTTP request through a libcurl easy handle, from its options to its final result.
 * Start configures the handle and gives it to the request system; while it runs, libcurl calls
 * back into OnHeader and OnBody, which fill in the response and may stop it. Such a stop leaves
 * its text in abortReason and returns fewer bytes than it was given, and Finish then prefers that
 * text to libcurl's own. Finish and Cancel both end in state Done, with the file closed and the
 * handle released.
 */
#include "web/Transfer.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <system_error>

#include "engine/core/Ascii.h"
#include "engine/core/DisplayText.h"
#include "engine/web/WebRequests.h"

namespace engine {
namespace {

// An error response is read only for its text; a file download never holds more than this.
constexpr std::uint64_t kErrorBodyLimit = 1u << 20;

// The result is a view into the caller's buffer, so it must be copied to outlive it. Line ends are
// cut only at the back: " a\r\n" gives "a".
std::string_view Trim(std::string_view s) {
    while (!s.empty() &&
           (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// `user` is the Impl that Start stored as HEADERDATA. libcurl takes a return value other than size
// * count as an order to stop the transfer.
std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* user) {
    return static_cast<WebRequest::Impl*>(user)->OnHeader(data, size * count);
}

std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* user) {
    return static_cast<WebRequest::Impl*>(user)->OnBody(data, size * count);
}

// Adds the configured CA file to the default trust store instead of replacing it.
CURLcode SslContextCallback(CURL*, void* sslContext, void* user) {
    // Points at the Impl's own caFile, which has to stay alive and unchanged until the handle is
    // cleaned up.
    const auto* caFile = static_cast<const std::string*>(user);
    if (SSL_CTX_load_verify_locations(static_cast<SSL_CTX*>(sslContext), caFile->c_str(),
                                      nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// The cast matters: std::tolower is undefined for a negative char, which bytes above 127 can be.
std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The statuses libcurl follows when they carry a Location.
bool IsRedirect(long code) {
    return code >= 300 && code < 400 && code != 304;
}

// Comparison is field by field on plain text, so both sides must be normalised first. OriginOf
// does that: host "Example" over https without a port equals "example" over https with port 443.
struct Origin {
    std::string scheme, host, port;
    [[nodiscard]] bool operator==(const Origin&) const = default;
    [[nodiscard]] std::string Text() const { return scheme + "://" + host + ":" + port; }
};

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// `base`, or `reference` (absolute or relative) resolved against it; null when unreadable.
UrlHandle ParseUrl(const std::string& base, const std::string* reference = nullptr) {
    // Setting a second URL on a handle that already holds one resolves it against the first: base
    // path /x/y with reference "z" becomes /x/z on the same host.
    UrlHandle handle(curl_url(), &curl_url_cleanup);
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, base.c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK ||
        (reference && curl_url_set(handle.get(), CURLUPART_URL, reference->c_str(),
                                   CURLU_ALLOW_SPACE) != CURLUE_OK))
        handle.reset();
    return handle;
}

// curl_url_get allocates the text, so it is copied and then given back with curl_free. A part the
// URL lacks comes back as nullopt.
std::optional<std::string> Part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

// CURLU_DEFAULT_PORT fills in the scheme's port when the URL names none, for example 80 for http.
std::optional<Origin> OriginOf(const std::string& base, const std::string* reference = nullptr) {
    UrlHandle url = ParseUrl(base, reference);
    if (!url) return std::nullopt;
    auto scheme = Part(url.get(), CURLUPART_SCHEME);
    auto host = Part(url.get(), CURLUPART_HOST);
    auto port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    return Origin{Lower(*scheme), Lower(*host), *port};
}

// Header names are compared without regard to case, as HTTP defines them.
bool IsHeader(const std::pair<std::string, std::string>& header, std::string_view name) {
    if (header.first.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header.first[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

}  // namespace

// libcurl holds raw pointers to this object while the transfer runs, so it must be taken out of
// the multi handle before the memory goes away.
WebRequest::Impl::~Impl() {
    if (state == State::Running) Cancel("Request aborted");
}

// The caller's maxBytes can lower the ceiling from the settings but not raise it: 10 against a
// ceiling of 4 gives 4.
std::uint64_t WebRequest::Impl::Limit() const {
    const auto& s = WebRequests::settings();
    std::uint64_t ceiling = Streams() ? s.maxStreamedBytes : s.maxResponseBytes;
    return maxBytes ? std::min(*maxBytes, ceiling) : ceiling;
}

// Depends on responseCode, so it is meaningful only once the status line has been read. For a
// download, a 200 response gets the full Limit(), while a 404 gets at most 1 MiB (1 << 20 bytes).
std::uint64_t WebRequest::Impl::BodyLimit() const {
    return BodyToMemory() && Streams() ? std::min(kErrorBodyLimit, Limit()) : Limit();
}

// The downgrade check compares with the hop being left, but the same-origin check compares with
// the first URL, so a chain cannot drift away step by step. Scheme and port count too: under
// sameOriginOnly, even http to https on the same host is refused.
std::string WebRequest::Impl::RedirectProblem() {
    std::optional<Origin> from = OriginOf(hopUrl);
    std::optional<Origin> to = OriginOf(hopUrl, &location);
    if (!from || !to) return "Refused a redirect to an address that cannot be read";
    if (from->scheme == "https" && to->scheme != "https")
        return "Refused a redirect from https to " + to->scheme + " (" + to->Text() + ")";
    if (sameOriginOnly && OriginOf(url) != to)
        return "Refused a redirect to another origin (" + to->Text() +
               "): this request carries credentials";
    return {};
}

// Leaving Created first closes the request to its setters. When this returns false, Finish or
// Cancel has already run and the state is Done with an error.
bool WebRequest::Impl::Start() {
    state = State::Running;
    if (WebRequests::settings().offline) {
        Cancel(curl_easy_strerror(CURLE_COULDNT_CONNECT));
        return false;
    }
    easy = curl_easy_init();
    if (!easy) {
        Finish(CURLE_FAILED_INIT);
        return false;
    }
    const WebRequestSettings& s = WebRequests::settings();

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Lets the completion loop get from a finished easy handle back to this object.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl writes into this buffer without copying it, which is why it is a member and not a
    // local.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Once on https, libcurl itself refuses a redirect to http too.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     StartsWithIgnoreCase(url, "https:") ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, s.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, s.receiveBufferBytes);
    // With zero or less, libcurl's own connect time-out stays in force.
    if (s.connectTimeoutMs > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    // Both values are needed for the rule to work: with 100 bytes and 30 seconds, a transfer that
    // stays below 100 bytes per second for 30 seconds ends as a time-out.
    if (s.lowSpeedLimitBytes > 0 && s.lowSpeedTimeSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, s.lowSpeedLimitBytes);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, s.lowSpeedTimeSeconds);
    }
    // OnHeader moves hopUrl along the redirect chain; url itself stays the origin that
    // sameOriginOnly is measured against.
    hopUrl = url;
    sameOriginOnly = redirectPolicy == RedirectPolicy::SameOrigin;
    if (!s.extraCaFile.empty()) {
        // A private copy, because SSL_CTX_DATA keeps only the pointer and the settings may change
        // while the transfer runs.
        caFile = s.extraCaFile;
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, SslContextCallback);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &caFile);
        // The shared CA cache must not pick up a store with the extra certificate in it.
        curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, HeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    if (method == "GET" && body.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // libcurl does not copy POSTFIELDS, so body must not change while the transfer runs. The
        // explicit size lets it hold NUL bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        // Replaces only the method word. A PUT, or a GET with a body, is thus sent the way a POST
        // is, under its own name.
        if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    bool hasContentType = false;
    for (const auto& header : requestHeaders) {
        if (IsHeader(header, "Content-Type")) hasContentType = true;
        // Credentials tie the request to its origin whatever redirect policy the caller chose.
        if (IsHeader(header, "Authorization")) sameOriginOnly = true;
        // In libcurl's list, "Name:" removes a header and "Name;" sends it with an empty value, so
        // an empty value needs the semicolon.
        std::string line = header.first + (header.second.empty() ? ";" : ": " + header.second);
        headerList = curl_slist_append(headerList, line.c_str());
    }
    // Only what the caller set: no form content type, no 100-continue round trip.
    if (!hasContentType) headerList = curl_slist_append(headerList, "Content-Type:");
    headerList = curl_slist_append(headerList, "Expect:");
    // The list is used in place, not copied; ReleaseCurl frees it only after the handle is gone.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    if (!web::AddTransfer(this)) {
        Finish(CURLE_FAILED_INIT);
        return false;
    }
    return true;
}

// libcurl calls this once for each header line, the status line and the closing blank line
// included. Returning 0 stops the transfer.
std::size_t WebRequest::Impl::OnHeader(const char* data, std::size_t size) {
    std::string_view line = Trim(std::string_view(data, size));
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or an interim 1xx) replaces the previous one.
        statusLine = std::string(line);
        responseHeaders.clear();
        location.clear();
        contentLength = -1;
        if (!file && !sink) {  // a body of an earlier response in the chain is not this one's
            text.clear();
            received = 0;
        }
        // From "HTTP/1.1 404 Not Found" this leaves "404 Not Found", and from_chars stops at the
        // space with 404. Without a space the rest is empty and the code stays 0.
        std::string_view rest = line.substr(
            line.find(' ') == std::string_view::npos ? line.size() : line.find(' ') + 1);
        long code = 0;
        std::from_chars(rest.data(), rest.data() + rest.size(), code);
        responseCode = code;
        return size;
    }
    // The blank line ends the headers, so status, Location and Content-Length are now known and
    // can be judged together.
    if (line.empty()) {
        if (IsRedirect(responseCode) && !location.empty()) {
            // Judged before libcurl follows it: a refused hop sends nothing to its target.
            abortReason = RedirectProblem();
            if (!abortReason.empty()) return 0;
            UrlHandle next = ParseUrl(hopUrl, &location);
            // The next response's relative Location must be resolved against the address it came
            // from, so the hop advances here.
            hopUrl = next ? Part(next.get(), CURLUPART_URL).value_or("") : "";
            return size;
        }
        // Stops an oversized body before any of it is read. An unannounced length is -1 and
        // passes; OnBody then does the counting.
        if (contentLength >= 0 && std::uint64_t(contentLength) > BodyLimit()) {
            abortReason = "Response too large: " + std::to_string(contentLength) +
                          " bytes announced, the limit is " + std::to_string(BodyLimit());
            return 0;
        }
        return size;
    }
    // Only the first colon separates, so "X-Time: 12:30" keeps "12:30" as its value.
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return size;
    std::string name(Trim(line.substr(0, colon)));
    std::string value(Trim(line.substr(colon + 1)));
    if (IsHeader({name, {}}, "Content-Length")) {
        std::int64_t length = -1;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        // A value that is not a number, or does not fit 64 bits, leaves the length as it was.
        if (ec == std::errc()) contentLength = length;
    }
    if (IsHeader({name, {}}, "Location")) location = value;
    // Repeated headers stay separate entries in the order received. The moves must come last,
    // since the checks above still read name and value.
    responseHeaders.emplace_back(std::move(name), std::move(value));
    return size;
}

// The limit is inclusive and is tested before anything is stored: with a limit of 100 and 90
// received, 10 more bytes pass, while 11 stop the transfer and none of them are kept.
std::size_t WebRequest::Impl::OnBody(const char* data, std::size_t size) {
    std::uint64_t limit = BodyLimit();
    if (received + size > limit) {
        abortReason = "Response too large: more than " + std::to_string(limit) + " bytes";
        return 0;
    }
    if (discardBody) {  // counted, never kept
        received += size;
        return size;
    }
    if (BodyToMemory()) {
        // Reserves once from the announced length, and only within the limit, so a header alone
        // cannot cause a huge allocation.
        if (text.empty() && contentLength > 0 && std::uint64_t(contentLength) <= limit)
            text.reserve(std::size_t(contentLength));
        text.append(data, size);
    } else if (sink) {
        if (!sink(data, size)) {
            abortReason = "The download was refused by its receiver";
            return 0;
        }
    } else {
        // The file is opened by the first body bytes meant for it; an error response goes to text
        // and does not get here.
        if (!file && !OpenFile()) return 0;
        if (std::fwrite(data, 1, size, file) != size) {
            abortReason = "Cannot write " + downloadPath->string() + ": " + std::strerror(errno);
            return 0;
        }
    }
    received += size;
    return size;
}

// The buffer size has to be set before the first write to the stream. Opening with "wb" empties a
// file that is already there.
bool WebRequest::Impl::OpenFile() {
    file = std::fopen(downloadPath->c_str(), "wb");
    if (!file) {
        abortReason = "Cannot write " + downloadPath->string() + ": " + std::strerror(errno);
        fileFailed = true;
        return false;
    }
    // Large writes: the receive buffer hands over up to 512 KiB at a time.
    std::setvbuf(file, nullptr, _IOFBF, 1u << 20);
    return true;
}

// Must run after result is set, because a failed close turns a success into NetworkError.
void WebRequest::Impl::CloseFile(bool keep) {
    if (!downloadPath) return;
    if (keep && !file && !fileFailed) keep = OpenFile();  // an empty body is an empty file
    if (file) {
        // With a 1 MiB buffer the last bytes may reach the disk only here, so a full disk can show
        // up first in fclose.
        bool flushed = std::fclose(file) == 0;
        file = nullptr;
        if (keep && !flushed) {
            keep = false;
            error = "Cannot write " + downloadPath->string() + ": " + std::strerror(errno);
            result = WebRequestResult::NetworkError;
        }
    }
    if (!keep) {
        // The error_code form does not throw on a failed removal, which matters because the
        // destructor can lead here through Cancel.
        std::error_code ec;
        std::filesystem::remove(*downloadPath, ec);
    }
}

void WebRequest::Impl::Finish(CURLcode code) {
    // Read before ReleaseCurl: the effective URL belongs to the handle and is copied into
    // finalUrl. A status of 0 means no response, so the value from OnHeader is kept.
    if (easy) {
        long status = 0;
        if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0)
            responseCode = status;
        char* effective = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            finalUrl = effective;
    }
    if (code != CURLE_OK) {
        // When a callback stopped the transfer, libcurl knows only that its data was not taken, so
        // the callback's own reason comes first.
        result = WebRequestResult::NetworkError;
        if (!abortReason.empty())
            error = abortReason;
        else if (errorBuffer[0] != '\0')
            error = errorBuffer;
        else
            error = curl_easy_strerror(code);
        // libcurl words its time-outs several ways; one prefix says what happened.
        if (code == CURLE_OPERATION_TIMEDOUT && abortReason.empty()) error = "Timed out: " + error;
    } else if (responseCode >= 400) {
        // libcurl reports a 404 as CURLE_OK, since it did deliver a response; the status decides
        // here.
        result = WebRequestResult::HttpError;
        error = statusLine.empty() ? "HTTP " + std::to_string(responseCode) : statusLine;
    } else {
        result = WebRequestResult::Success;
        error.clear();
    }
    // The status line is the server's text, and libcurl's may quote what it received.
    error = EscapeForDisplay(error);
    CloseFile(result == WebRequestResult::Success);
    ReleaseCurl();
    state = State::Done;
}

// The handle goes first so that no callback can write to the file while it is being closed.
// Whatever response data had arrived stays readable.
void WebRequest::Impl::Cancel(const std::string& reason) {
    ReleaseCurl();
    result = WebRequestResult::NetworkError;
    error = reason;
    CloseFile(false);
    state = State::Done;
}

// The handle must leave the multi handle before it is cleaned up. Nulling both pointers makes a
// second call do nothing.
void WebRequest::Impl::ReleaseCurl() {
    if (easy) {
        web::RemoveTransfer(this);
        curl_easy_cleanup(easy);
        easy = nullptr;
    }
    if (headerList) {
        curl_slist_free_all(headerList);
        headerList = nullptr;
    }
}

}  // namespace engine
