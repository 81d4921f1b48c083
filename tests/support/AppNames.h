#pragma once
// The app's names as its host hands them to the engine (app/HostNames.h), for fixtures that
// stand in for the host: the format name of the app's bundles and the desktop device model.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"

namespace testsupport {

inline constexpr const char kBundleFormat[] = "zorv";
inline constexpr const char kDeviceModel[] = "Velmora Desktop";

// What the host does before it loads a bundle.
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
