#pragma once
// One HTTP request over the process-wide request system (engine/web/WebRequests.h).
//
//   auto req = std::make_shared<engine::WebRequest>("https://host/path");
//   req->SetRequestHeader("version", "2");
//   req->Send();       // returns at once; the frame loop pumps it
//   co_await req;      // in a routine: resumes in a later frame once it is done
//   if (req->failed()) ... req->error(); else ... req->text();
//
// The owner keeps the request alive while it runs: destroying it aborts the transfer. A request
// is sent at most once. Everything happens on the thread that steps the frame loop; sending
// registers the system's Poll as a frame pump of the running engine.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

enum class WebRequestResult {
    InProgress,    // not sent yet, or running
    Success,       // a response with status below 400
    NetworkError,  // no complete response: refused, DNS, TLS, reset, aborted, over the size
                   // limit, timed out, a refused redirect
    HttpError,     // a response with status 400 or above
};

// Which redirects a request follows. None is followed from https to http, whatever the policy.
enum class RedirectPolicy {
    AnyOrigin,   // the default, except for a request with an "Authorization" header
    SameOrigin,  // same scheme, host and port only: requests with credentials or receiving a token
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

class WebRequest {
  public:
    // Receives the body of a successful response in pieces; returning false aborts the transfer
    // as a network error. Must not destroy the request.
    using BodySink = std::function<bool(const char* data, std::size_t size)>;

    explicit WebRequest(std::string url, std::string method = "GET");
    static WebRequest Get(std::string url) { return WebRequest(std::move(url), "GET"); }
    static WebRequest Post(std::string url) { return WebRequest(std::move(url), "POST"); }
    static WebRequest Patch(std::string url) { return WebRequest(std::move(url), "PATCH"); }

    WebRequest(WebRequest&&) noexcept;
    WebRequest& operator=(WebRequest&&) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();  // aborts a running transfer

    // --- before Send ---
    void SetUrl(std::string url);
    void SetMethod(std::string method);  // "GET", "POST", "PATCH", ...
    // Sets or replaces (same name, any letter case) a header, keeping first-set order. A name or
    // value with a line break or NUL is refused, and so is any header once the request is sent;
    // the reason names the header only (the value may be a secret).
    Result<void> SetRequestHeader(std::string_view name, std::string_view value);
    void SetBody(std::string bytes);  // raw upload body; "Content-Type" is the caller's
    // Streams a successful body into `path` (created or truncated) instead of memory. The file is
    // complete and closed when the request is done; on any failure it is removed. An error
    // response (status >= 400) keeps its (small) body in memory for error texts instead.
    void SetDownloadFile(std::filesystem::path path);
    void SetBodySink(BodySink sink);  // like SetDownloadFile, to any consumer
    // Lowers the limit for this request (bytes of response body); the settings' limit stays the
    // ceiling.
    void SetMaxResponseBytes(std::uint64_t limit);
    // Counts the body without keeping it, for callers that read only the status (error bodies
    // too). The size limit still applies, so set a small one.
    void DiscardBody();
    void SetRedirectPolicy(RedirectPolicy policy);

    // Starts the transfer. A second call is ignored.
    void Send();
    // Stops the transfer; the request is done with a network error "Request aborted".
    void Abort();

    // --- queries ---
    [[nodiscard]] const std::string& url() const;
    [[nodiscard]] const std::string& method() const;
    [[nodiscard]] const HeaderList& requestHeaders() const;  // in the order they are sent
    [[nodiscard]] std::optional<std::string> GetRequestHeader(std::string_view name) const;
    [[nodiscard]] const std::string& uploadBody() const;

    [[nodiscard]] bool isSent() const;
    [[nodiscard]] bool IsDone() const;  // the polled-operation query routines wait on
    [[nodiscard]] WebRequestResult result() const;
    [[nodiscard]] bool isNetworkError() const { return result() == WebRequestResult::NetworkError; }
    [[nodiscard]] bool isHttpError() const { return result() == WebRequestResult::HttpError; }
    [[nodiscard]] bool failed() const { return isNetworkError() || isHttpError(); }
    // Empty on success. HTTP errors give the status line ("HTTP/1.1 404 Not Found"); network
    // errors the transport's description.
    [[nodiscard]] const std::string& error() const;
    // 0 until a response status arrived (and for network errors before one).
    [[nodiscard]] long responseCode() const;
    // 0..1 from the announced length; 0 while unknown; 1 once done successfully.
    [[nodiscard]] float downloadProgress() const;
    [[nodiscard]] std::uint64_t downloadedBytes() const;  // body bytes received so far
    // The body held in memory (empty when streamed to a file or sink).
    [[nodiscard]] const std::string& text() const;
    // Headers of the final response (after redirects), in arrival order.
    [[nodiscard]] const HeaderList& responseHeaders() const;
    [[nodiscard]] std::optional<std::string> GetResponseHeader(std::string_view name) const;
    [[nodiscard]] const std::string& finalUrl() const;  // after redirects

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
