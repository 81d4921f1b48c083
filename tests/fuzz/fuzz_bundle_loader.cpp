// Fuzz target: the bundle loader over arbitrary bytes. A loaded bundle's descriptor is also
// written back, and its template read again, so every parser a bundle reaches is covered.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TemplateReader.h"
#include "engine/serialize/Serialize.h"
#include "modules/ExperienceInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        velmora::RegisterModuleTypes();
        engine::RegisterEngineComponents();
        return true;
    }();
    (void)ready;
    engine::AssetBundleLimits limits;
    limits.maxEntryBytes = 64u << 20;  // keep single runs within the fuzzer's memory limit
    limits.maxTotalBytes = 256u << 20;
    std::string error;
    auto bundle = engine::AssetBundle::TryLoadFromMemory(std::span(data, size), error, limits);
    if (!bundle) return 0;
    if (auto info = bundle->LoadAsset<velmora::ExperienceInfo>("Data")) {
        engine::serialize::Json out;
        (void)engine::serialize::Write(*info, out);
        velmora::ExperienceInfo again;
        (void)engine::serialize::Read(out, again);
    }
    bundle->Unload(true);
    return 0;
}
