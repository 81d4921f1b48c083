#pragma once
// What `velmora demo` and `velmora serve-demo` share: the catalogue and the account.
#include <memory>
#include <string>

#include "demo/DemoServer.h"

namespace velmora::cli {

// The catalogue under `demoDir` (catalogue/, pictures/) with the bundles of `bundleDir`. A
// catalogue that does not load is one error line (null is returned); each file it names but
// lacks is a warning line, since the server answers those 404.
std::shared_ptr<const demo::Catalogue> LoadDemoCatalogue(const std::string& command,
                                                         const std::string& demoDir,
                                                         const std::string& bundleDir);

// The demo account comes from the environment only: a demo never carries a password.
void ReadDemoAccount(demo::DemoOptions& options);

}  // namespace velmora::cli
