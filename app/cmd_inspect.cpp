// velmora inspect FILE.zorv: prints a bundle's descriptor and its module list.
#include <iostream>

#include "Commands.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/DisplayText.h"
#include "modules/BundleTools.h"
#include "modules/Registry.h"

namespace velmora::cli {
namespace {

class InspectCommand : public Command {
  public:
    CLI::App* Add(CLI::App& app) override {
        auto* sub = app.add_subcommand("inspect", "Print a bundle's descriptor and modules");
        sub->add_option("file", file_, "The .zorv bundle")->required();
        return sub;
    }

    int Run() override {
        RegisterModuleTypes();
        std::string error;
        auto bundle = engine::AssetBundle::TryLoadFromFile(file_, error);
        if (!bundle) {
            std::cerr << "velmora inspect: " << engine::EscapeForDisplay(file_) << ": "
                      << engine::EscapeForDisplay(error) << "\n";
            return 1;
        }
        std::string text = DescribeBundle(*bundle, error);
        if (text.empty()) {
            std::cerr << "velmora inspect: " << engine::EscapeForDisplay(file_) << ": "
                      << engine::EscapeForDisplay(error) << "\n";
            return 1;
        }
        std::cout << text;
        return 0;
    }

  private:
    std::string file_;
};

RegisterCommand<InspectCommand> registered;

}  // namespace
}  // namespace velmora::cli
