#pragma once
// Pieces the host's subcommands share.
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Result.h"

namespace velmora::cli {

// --data-root, else $XDG_DATA_HOME/velmora, else ~/.local/share/velmora.
std::string ResolveDataRoot(const std::string& flag);
// Creates the data root (0700) when it is missing. Fails with why it cannot be used (not a
// folder, cannot be created, not writable) as one line.
engine::Result<void> PrepareDataRoot(const std::string& root);

// Prints engine log lines as "[level] text" to standard error (unless told not to) and, when
// given, to a file.
class LogPrinter {
  public:
    explicit LogPrinter(const std::string& logFile = {}, bool toStderr = true);
    ~LogPrinter();
    LogPrinter(const LogPrinter&) = delete;
    LogPrinter& operator=(const LogPrinter&) = delete;
    [[nodiscard]] bool ok() const { return ok_; }

  private:
    int sinkId_ = -1;
    std::FILE* file_ = nullptr;
    bool ok_ = true;
};

// "WxH" with both positive; false otherwise.
bool ParseScreenSize(const std::string& text, int& width, int& height);

}  // namespace velmora::cli
