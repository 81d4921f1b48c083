#pragma once
// Names the app's bundle format to the bundle loader, as the host does before it loads a bundle.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "support/AppNames.h"

namespace testsupport {

inline void UseAppBundleFormat() {
    engine::AssetBundle::SetFormatName(kBundleFormat);
}

// Names the app's bundle format for a whole test program, before its first test:
//   const auto* const kFormat = testing::AddGlobalTestEnvironment(new AppBundleFormat);
class AppBundleFormat : public ::testing::Environment {
  public:
    void SetUp() override { UseAppBundleFormat(); }
};

}  // namespace testsupport
