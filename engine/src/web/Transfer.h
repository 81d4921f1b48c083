#pragma once
// Private state of one WebRequest; the request system drives it through libcurl.
#include <curl/curl.h>

#include <cstdio>
#include <optional>

#include "engine/web/WebRequest.h"

namespace engine {

struct WebRequest::Impl {
    enum class State { Created, Running, Done };

    // Request
    std::string url;
    std::string method;
    HeaderList requestHeaders;
    std::string body;
    std::optional<std::filesystem::path> downloadPath;
    BodySink sink;
    std::optional<std::uint64_t> maxBytes;
    bool discardBody = false;
    RedirectPolicy redirectPolicy = RedirectPolicy::AnyOrigin;
    std::string caFile;  // the extra CA file in force when the request was sent

    // Progress and response
    State state = State::Created;
    WebRequestResult result = WebRequestResult::InProgress;
    std::string error;
    long responseCode = 0;
    std::string statusLine;
    HeaderList responseHeaders;
    std::string text;
    std::uint64_t received = 0;
    std::int64_t contentLength = -1;
    std::string finalUrl;

    // Transfer
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::FILE* file = nullptr;
    bool fileFailed = false;
    std::string abortReason;      // set by a callback that stopped the transfer
    bool sameOriginOnly = false;  // the policy in force, fixed when the request was sent
    std::string hopUrl;           // the URL whose response is being read
    std::string location;         // that response's Location header

    ~Impl();

    [[nodiscard]] bool Streams() const { return downloadPath.has_value() || bool(sink); }
    [[nodiscard]] std::uint64_t Limit() const;
    // Keeps the body of this response in memory rather than in the file or sink.
    [[nodiscard]] bool BodyToMemory() const {
        return !discardBody && (!Streams() || responseCode >= 400);
    }
    // The limit for the body of the response being read.
    [[nodiscard]] std::uint64_t BodyLimit() const;

    bool Start();  // configures and hands the transfer to the system; false if it failed at once
    void Finish(CURLcode code);
    void Cancel(const std::string& reason);

    std::size_t OnHeader(const char* data, std::size_t size);
    std::size_t OnBody(const char* data, std::size_t size);

  private:
    // At the end of a redirect's headers: why it may not be followed (empty when it may).
    [[nodiscard]] std::string RedirectProblem();
    void ReleaseCurl();
    void CloseFile(bool keep);
    bool OpenFile();
};

// The multi handle, owned by the request system.
namespace web {
bool AddTransfer(WebRequest::Impl* transfer);
void RemoveTransfer(WebRequest::Impl* transfer);
}  // namespace web

}  // namespace engine
