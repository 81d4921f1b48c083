#pragma once
// The engine log: three levels, one sink list. Hosts print it; tests capture it.
//
// Every text is escaped before any sink sees it (engine/core/DisplayText.h): line breaks, control
// characters and invalid UTF-8 from outside (a server's body, a bundle's path) cannot start a
// line of their own. A message the app means to show on several lines is written with
// WriteLines; each of its lines is escaped on its own.
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

[[nodiscard]] const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

// `text` as it may appear in a log line: a long one (a response body) is cut to its first
// `keep` bytes (never inside a UTF-8 sequence) followed by "... (N bytes)".
[[nodiscard]] std::string LogExcerpt(std::string_view text, std::size_t keep = 256);

class Log {
  public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    static void WriteLines(LogLevel level, std::initializer_list<std::string_view> lines);

    // Returns an id for RemoveSink. Sinks are called in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

  private:
    static void Publish(const LogEntry& entry);
};

// Collects every log line written while it lives; for tests and for scripted waits.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LogEntry> entries() const;
    [[nodiscard]] bool Contains(std::string_view text) const;  // exact line match
    [[nodiscard]] bool ContainsSubstring(std::string_view text) const;
    [[nodiscard]] int Count(std::string_view text) const;  // exact line matches
    [[nodiscard]] int CountLevel(LogLevel level) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    int sinkId_ = -1;
};

}  // namespace engine
