/*
 * Sends log entries to a process-wide list of sinks and offers a capture that records them. Text
 * is escaped first, then Publish hands the entry to each registered sink on the calling thread.
 * One mutex guards the sink list, and each LogCapture guards its entries with its own.
 */
#include "engine/core/Log.h"

#include <algorithm>

#include "engine/core/DisplayText.h"

namespace engine {
namespace {

struct SinkList {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
};

SinkList& Sinks() {
    // Built on first use, so code that logs during static initialization finds it ready.
    static SinkList list;
    return list;
}

}  // namespace

// `keep` counts bytes, and the suffix comes on top. For "aéb" (4 bytes) and a keep of 2, the cut
// falls inside the é and backs up to 1, giving "a... (4 bytes)".
std::string LogExcerpt(std::string_view text, std::size_t keep) {
    if (text.size() <= keep) return std::string(text);
    std::size_t cut = keep;
    // Back up to the start of a UTF-8 sequence, so the excerpt does not end in half a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    Publish({level, EscapeForDisplay(text)});
}

// Each line is escaped on its own and joined with a raw line break, so the breaks between lines
// survive. Sinks receive one entry.
void Log::WriteLines(LogLevel level, std::initializer_list<std::string_view> lines) {
    LogEntry entry{level, {}};
    bool first = true;
    for (std::string_view line : lines) {
        if (!first) entry.text += '\n';
        first = false;
        entry.text += EscapeForDisplay(line);
    }
    Publish(entry);
}

void Log::Publish(const LogEntry& entry) {
    // Because of the copy, a sink removed while an entry is being delivered may still be called
    // with it.
    std::vector<Sink> snapshot;
    {
        std::lock_guard lock(Sinks().mutex);
        snapshot.reserve(Sinks().sinks.size());
        for (auto& [id, sink] : Sinks().sinks)
            snapshot.push_back(sink);
    }
    // Called outside the lock so a sink may log or remove itself.
    for (auto& sink : snapshot)
        sink(entry);
}

// Ids start at 1 and are not reused, so a stale id cannot remove someone else's sink.
int Log::AddSink(Sink sink) {
    std::lock_guard lock(Sinks().mutex);
    int id = Sinks().nextId++;
    Sinks().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(Sinks().mutex);
    auto& v = Sinks().sinks;
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the destructor has to remove it.
    sinkId_ = Log::AddSink([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Matches a whole entry, in its escaped form. The lock is left to Count.
bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::ContainsSubstring(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const LogEntry& e) { return e.text == text; }));
}

int LogCapture::CountLevel(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

// The sink stays registered, so later entries are still recorded.
void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
