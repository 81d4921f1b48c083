#pragma once
// Each subcommand lives in its own file and registers itself here, so adding one touches no
// other file.
#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <vector>

namespace velmora::cli {

struct Command {
    virtual ~Command() = default;
    // Adds the subcommand and its options to `app`, returning the subcommand.
    virtual CLI::App* Add(CLI::App& app) = 0;
    // Runs once the command line has been parsed; returns the process exit status.
    virtual int Run() = 0;
};

std::vector<std::function<std::unique_ptr<Command>()>>& CommandFactories();

template <class T>
struct RegisterCommand {
    RegisterCommand() {
        CommandFactories().push_back([] { return std::unique_ptr<Command>(new T()); });
    }
};

}  // namespace velmora::cli
