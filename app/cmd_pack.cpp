// velmora pack DIR -o FILE.zorv: builds a bundle from a folder, checking it first.
#include <iostream>

#include "Commands.h"
#include "engine/core/DisplayText.h"
#include "modules/BundleTools.h"

namespace velmora::cli {
namespace {

// Passes the two parsed paths to PackBundle and turns its result into an exit status: a line on
// standard output and 0, or the error on standard error and 1.
class PackCommand : public Command {
  public:
    CLI::App* Add(CLI::App& app) override {
        auto* sub = app.add_subcommand("pack", "Build a .zorv bundle from a folder");
        sub->add_option("dir", dir_, "Folder holding manifest.json and its files")->required();
        sub->add_option("-o,--output", out_, "Bundle file to write")->required();
        return sub;
    }

    int Run() override {
        // The result lives only inside this if statement, and its error text is escaped before it
        // reaches the terminal.
        if (auto packed = PackBundle(dir_, out_); !packed) {
            std::cerr << "velmora pack: " << engine::EscapeForDisplay(packed.error()) << "\n";
            return 1;
        }
        std::cout << "Packed " << dir_ << " into " << out_ << "\n";
        return 0;
    }

  private:
    std::string dir_;
    std::string out_;
};

RegisterCommand<PackCommand> registered;

}  // namespace
}  // namespace velmora::cli
