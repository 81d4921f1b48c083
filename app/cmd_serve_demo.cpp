// velmora serve-demo [--port N]: the demo backend on 127.0.0.1 until Ctrl-C or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include <pthread.h>

#include "Commands.h"
#include "demo/DemoServer.h"
#include "engine/core/DisplayText.h"

#ifndef VELMORA_DEMO_DIR
#define VELMORA_DEMO_DIR "demo"
#endif
#ifndef VELMORA_DEMO_BUNDLE_DIR
#define VELMORA_DEMO_BUNDLE_DIR "demo-bundles"
#endif

namespace velmora::cli {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class ServeDemoCommand : public Command {
  public:
    CLI::App* Add(CLI::App& app) override {
        auto* sub = app.add_subcommand("serve-demo", "Serve the demo backend on 127.0.0.1");
        sub->add_option("--port", port_, "Port to listen on (0: a free one)")
            ->check(CLI::Range(0, 65535));
        sub->add_option("--demo-dir", demoDir_,
                        "Folder holding catalogue/ and pictures/ (default: the source tree's)");
        sub->add_option("--bundles", bundleDir_,
                        "Folder of the packed demo bundles (default: the build's)");
        return sub;
    }

    int Run() override {
        namespace fs = std::filesystem;
        auto loaded = demo::LoadCatalogue(fs::path(demoDir_) / "catalogue",
                                          fs::path(demoDir_) / "pictures", bundleDir_);
        if (auto* error = std::get_if<demo::DemoError>(&loaded)) {
            std::cerr << "velmora serve-demo: " << engine::EscapeForDisplay(error->message) << "\n";
            return 1;
        }
        // Served as 404s; said once here, so a demo run without its bundles is explained.
        for (const std::string& file : demo::MissingFiles(*std::get<0>(loaded)))
            std::cerr << "velmora serve-demo: warning: " << file
                      << " is named by the catalogue but missing (are the demo bundles built?)\n";
        // The account comes from the environment only: a demo never carries a password.
        demo::DemoOptions options{
            .email = Env("VELMORA_DEMO_EMAIL"),
            .password = Env("VELMORA_DEMO_PASSWORD"),
            .onEvent =
                [](const std::string& line) {
                    static std::mutex printing;
                    std::lock_guard lock(printing);
                    // The line holds what a client sent: nothing in it may steer the terminal.
                    std::cout << engine::EscapeForDisplay(line) << std::endl;
                },
        };
        const bool signInOpen = !options.email.empty() && !options.password.empty();

        // Ctrl-C and SIGTERM are taken by sigwait below, on this thread; the server's threads
        // inherit the blocked mask and never see them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

        demo::DemoServer server(std::get<0>(std::move(loaded)), std::move(options));
        if (auto error = server.Start(port_)) {
            std::cerr << "velmora serve-demo: " << error->message << "\n";
            return 1;
        }
        std::cout << "Demo backend listening on " << server.baseUrl() << std::endl;
        if (!signInOpen)
            std::cout << "Sign-in is closed: set VELMORA_DEMO_EMAIL and VELMORA_DEMO_PASSWORD to "
                         "open it"
                      << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
        std::cout << "Demo backend stopped" << std::endl;
        return 0;
    }

  private:
    int port_ = 0;
    std::string demoDir_ = VELMORA_DEMO_DIR;
    std::string bundleDir_ = VELMORA_DEMO_BUNDLE_DIR;
};

RegisterCommand<ServeDemoCommand> registered;

}  // namespace
}  // namespace velmora::cli
