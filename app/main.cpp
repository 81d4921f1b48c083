/*
 * Turns a list of factories into the program's command line. Each factory makes a command, which
 * adds its own subcommand to the parser. After parsing, the chosen command runs and its result
 * becomes the exit status.
 */
#include <iostream>

#include "Commands.h"
#include "compose/AppNames.h"
#include "engine/assets/AssetBundle.h"

namespace velmora::cli {
std::vector<std::function<std::unique_ptr<Command>()>>& CommandFactories() {
    // Created on the first call, so even code that runs before main can add factories.
    static std::vector<std::function<std::unique_ptr<Command>()>> list;
    return list;
}
}  // namespace velmora::cli

int main(int argc, char** argv) {
    // Every command that reads or writes a bundle reads the app's format.
    engine::AssetBundle::SetFormatName(velmora::compose::kBundleFormat);
    CLI::App app{"velmora: augmented-reality player"};
    app.require_subcommand(1);
    std::vector<std::pair<CLI::App*, std::unique_ptr<velmora::cli::Command>>> commands;
    for (auto& make : velmora::cli::CommandFactories()) {
        auto command = make();
        CLI::App* sub = command->Add(app);
        commands.emplace_back(sub, std::move(command));
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        // A request for help also arrives here, with status 0; any other parser code becomes 2.
        return status == 0 ? 0 : 2;
    }
    for (auto& [sub, command] : commands) {
        if (sub->parsed()) return command->Run();
    }
    std::cerr << "velmora: no command given\n";
    return 2;
}
