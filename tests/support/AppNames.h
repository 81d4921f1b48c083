#pragma once
// The app's names as its host hands them to the engine (app/compose/AppNames.h), for fixtures
// below the composition root that stand in for the host: the format name of the app's bundles
// and the desktop device model. support/BundleFormat.h names the format to the bundle loader.
namespace testsupport {

inline constexpr const char kBundleFormat[] = "zorv";
inline constexpr const char kDeviceModel[] = "Velmora Desktop";

}  // namespace testsupport
