#pragma once
// The app's names that the host hands the engine, which has none of its own: the format name
// the app's bundles carry in their manifest, and the device model a desktop run reports.
namespace velmora::compose {

inline constexpr const char kBundleFormat[] = "zorv";
inline constexpr const char kDeviceModel[] = "Velmora Desktop";

}  // namespace velmora::compose
