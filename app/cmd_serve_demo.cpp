// velmora serve-demo [--port N]: the demo backend on 127.0.0.1 until Ctrl-C or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include <pthread.h>

#include "Commands.h"
#include "DemoHost.h"
#include "demo/DemoServer.h"
#include "engine/core/DisplayText.h"

namespace velmora::cli {
namespace {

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
        auto catalogue = LoadDemoCatalogue("velmora serve-demo", demoDir_, bundleDir_);
        if (!catalogue) return 1;
        demo::DemoOptions options;
        ReadDemoAccount(options);
        options.onEvent = [](const std::string& line) {
            static std::mutex printing;
            std::lock_guard lock(printing);
            // The line holds what a client sent: nothing in it may steer the terminal.
            std::cout << engine::EscapeForDisplay(line) << std::endl;
        };
        const bool signInOpen = !options.email.empty() && !options.password.empty();

        // Ctrl-C and SIGTERM are taken by sigwait below, on this thread; the server's threads
        // inherit the blocked mask and never see them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

        demo::DemoServer server(std::move(catalogue), std::move(options));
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
