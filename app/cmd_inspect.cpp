// velmora inspect FILE.zorv: prints a bundle's descriptor and its module list.
#include <iostream>

#include "Commands.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/DisplayText.h"
#include "modules/BundleTools.h"
#include "modules/Registry.h"

namespace velmora::cli {
namespace {

// Loads one bundle and prints its description to standard output with status 0, or prints one
// error line and returns status 1. Module types are registered before the bundle is opened, and
// parsing has already filled the path when Run starts.
class InspectCommand : public Command {
  public:
    CLI::App* Add(CLI::App& app) override {
        auto* sub = app.add_subcommand("inspect", "Print a bundle's descriptor and modules");
        sub->add_option("file", file_, "The .zorv bundle")->required();
        return sub;
    }

    int Run() override {
        RegisterModuleTypes();
        auto bundle = engine::AssetBundle::LoadFromFile(file_);
        // A failed load is carried on as the same result type, so the single check below reports
        // both load and description errors.
        auto text = bundle ? DescribeBundle(**bundle) : bundle.failure();
        if (!text) {
            std::cerr << "velmora inspect: " << engine::EscapeForDisplay(file_) << ": "
                      << engine::EscapeForDisplay(text.error()) << "\n";
            return 1;
        }
        std::cout << *text;
        return 0;
    }

  private:
    std::string file_;
};

RegisterCommand<InspectCommand> registered;

}  // namespace
}  // namespace velmora::cli
