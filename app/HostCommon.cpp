/*
 * Settles where the app keeps its data, whether that place can be used, where log lines go and how
 * a screen size is read. ResolveDataRoot only picks a path; PrepareDataRoot then has to create and
 * test it before anything is stored there. A LogPrinter passes on log lines for as long as it
 * lives.
 */
#include "HostCommon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace velmora::cli {

std::string ResolveDataRoot(const std::string& flag) {
    if (!flag.empty()) return flag;
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/velmora";
    }
    // Without a home folder the path is relative to the current one.
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/velmora";
}

engine::Result<void> PrepareDataRoot(const std::string& root) {
    const std::string prefix = "data root " + root + " cannot be used: ";
    std::error_code ec;
    if (std::filesystem::exists(root, ec) && !std::filesystem::is_directory(root, ec))
        return engine::Fail(prefix + "it is not a folder");
    std::filesystem::create_directories(root, ec);
    if (ec) return engine::Fail(prefix + ec.message());
    ::chmod(root.c_str(), 0700);
    // Settings, caches and lists are all written there; a root that only reads is no use.
    if (::access(root.c_str(), R_OK | W_OK | X_OK) != 0)
        return engine::Fail(prefix + std::strerror(errno));
    return engine::Ok();
}

LogPrinter::LogPrinter(const std::string& logFile, bool toStderr) {
    if (!logFile.empty()) {
        file_ = std::fopen(logFile.c_str(), "w");
        if (!file_) {
            std::cerr << "velmora: cannot write log file " << logFile << "\n";
            ok_ = false;
        }
    }
    // The sink holds this object's address, so the printer must stay in place and outlive the
    // sink.
    sinkId_ = engine::Log::AddSink([this, toStderr](const engine::LogEntry& e) {
        std::string line = std::string("[") + engine::LogLevelName(e.level) + "] " + e.text + "\n";
        if (toStderr) std::fwrite(line.data(), 1, line.size(), stderr);
        if (file_) {
            std::fwrite(line.data(), 1, line.size(), file_);
            // Flushed line by line, so a run that dies leaves its last lines in the file.
            std::fflush(file_);
        }
    });
}

LogPrinter::~LogPrinter() {
    // The sink goes first, or a late line could be written to a closed file.
    engine::Log::RemoveSink(sinkId_);
    if (file_) std::fclose(file_);
}

bool ParseScreenSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        // stoi stops at the first odd character, so "10a" would pass as 10 without the test of
        // used. It throws on empty or oversized numbers, which the catch turns into false. width
        // and height change only on success.
        int w = std::stoi(text.substr(0, x), &used);
        if (used != x) return false;
        std::string rest = text.substr(x + 1);
        int h = std::stoi(rest, &used);
        if (used != rest.size() || w <= 0 || h <= 0) return false;
        width = w;
        height = h;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace velmora::cli
