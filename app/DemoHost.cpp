/*
 * Loads what both demo commands need: catalogue problems go to standard error under the command's
 * name and the account comes from environment variables.
 */
#include "DemoHost.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/core/DisplayText.h"

namespace velmora::cli {

namespace {

// An unset variable reads as an empty string; building a std::string straight from getenv's null
// would be undefined.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::shared_ptr<const demo::Catalogue> LoadDemoCatalogue(const std::string& command,
                                                         const std::string& demoDir,
                                                         const std::string& bundleDir) {
    namespace fs = std::filesystem;
    auto loaded = demo::LoadCatalogue(fs::path(demoDir) / "catalogue",
                                      fs::path(demoDir) / "pictures", bundleDir);
    if (auto* error = std::get_if<demo::DemoError>(&loaded)) {
        std::cerr << command << ": " << engine::EscapeForDisplay(error->message) << "\n";
        return nullptr;
    }
    // The error case has returned above, so the first alternative is the one held and std::get
    // cannot throw. The warnings that follow leave the catalogue usable.
    auto catalogue = std::get<0>(std::move(loaded));
    for (const std::string& file : demo::MissingFiles(*catalogue))
        std::cerr << command << ": warning: " << file
                  << " is named by the catalogue but missing (are the demo bundles built?)\n";
    return catalogue;
}

void ReadDemoAccount(demo::DemoOptions& options) {
    options.email = Env("VELMORA_DEMO_EMAIL");
    options.password = Env("VELMORA_DEMO_PASSWORD");
}

}  // namespace velmora::cli
