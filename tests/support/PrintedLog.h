#pragma once
// The log as the host prints it, for tests that check no outside text starts a line of its own.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

// The log as the host prints it: "[level] text", one message per line group.
inline std::vector<std::string> PrintedLines(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const engine::LogEntry& e : log.entries()) {
        std::istringstream text(std::string("[") + engine::LogLevelName(e.level) + "] " + e.text);
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
    }
    return lines;
}

inline bool AnyLineStartsWith(const std::vector<std::string>& lines, std::string_view prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace testsupport
