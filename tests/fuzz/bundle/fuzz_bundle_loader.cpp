// Fuzz target: the bundle loader over arbitrary bytes. Inputs starting with "P" (as ZIP files
// do) are loaded as they are; any other input is a list of entries that is zipped first, so
// mutations reach the manifest, JSON and file decoders past the archive's CRC checks:
//   'E' then repeated { name length (1 byte), name, data length (2 bytes LE), data }.
// A loaded bundle's descriptor is also written back and read again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TemplateReader.h"
#include "engine/assets/ZipWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Serialize.h"
#include "modules/ExperienceInfo.h"
#include "modules/Registry.h"

namespace {

std::vector<std::uint8_t> ZipEntries(const std::uint8_t* data, std::size_t size) {
    std::vector<engine::ZipWriterEntry> entries;
    std::size_t at = 1;
    while (at < size && entries.size() < 64) {
        std::size_t nameLen = data[at++];
        if (at + nameLen + 2 > size) break;
        std::string name(reinterpret_cast<const char*>(data + at), nameLen);
        at += nameLen;
        std::size_t len = data[at] | (data[at + 1] << 8);
        at += 2;
        len = std::min(len, size - at);
        engine::ZipWriterEntry e;
        e.name = name.empty() ? "_" : name;
        e.bytes.assign(data + at, data + at + len);
        e.compress = (nameLen & 1) != 0;
        at += len;
        entries.push_back(std::move(e));
    }
    auto zip = engine::WriteZipMemory(entries);
    return zip ? std::move(*zip) : std::vector<std::uint8_t>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        // What the host does before it loads a bundle: name the app's format.
        engine::AssetBundle::SetFormatName("zorv");
        velmora::RegisterModuleTypes();
        engine::RegisterEngineComponents();
        return true;
    }();
    (void)ready;
    engine::AssetBundleLimits limits;
    limits.maxEntryBytes = 64u << 20;  // keep single runs within the fuzzer's memory limit
    limits.maxTotalBytes = 256u << 20;
    limits.maxLoadBytes = 256u << 20;
    std::vector<std::uint8_t> zipped;
    if (size > 0 && data[0] != 'P') {
        zipped = ZipEntries(data, size);
        data = zipped.data();
        size = zipped.size();
    }
    auto loaded = engine::AssetBundle::LoadFromMemory(std::span(data, size), limits);
    if (!loaded) return 0;
    const std::shared_ptr<engine::AssetBundle>& bundle = *loaded;
    if (auto info = bundle->LoadAsset<velmora::ExperienceInfo>("Data")) {
        engine::serialize::Json out;
        (void)engine::serialize::Write(*info, out);
        velmora::ExperienceInfo again;
        (void)engine::serialize::Read(out, again);
    }
    bundle->Unload(true);
    return 0;
}
