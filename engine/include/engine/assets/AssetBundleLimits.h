#pragma once
// Bounds a bundle must stay within. Bundles come from the network, so every size an archive
// declares is checked against these before memory is committed to it.
#include <cstdint>

namespace engine {

struct AssetBundleLimits {
    std::uint64_t maxEntries = 10000;
    std::uint64_t maxEntryBytes = 1ull << 30;  // one asset, uncompressed
    std::uint64_t maxTotalBytes = 2ull << 30;  // all entries, uncompressed
    // Memory one load may commit to the bundle's data: each entry as it is inflated (once,
    // however many assets name it), each copy a further TextAsset of it keeps, and every picture,
    // sound and mesh at its decoded size. Checked before the memory is taken.
    std::uint64_t maxLoadBytes = 2ull << 30;
    std::uint64_t maxDeflateRatio = 1100;      // deflate cannot exceed about 1032:1
    std::uint64_t maxJsonBytes = 64ull << 20;  // manifest and JSON assets
    int maxJsonDepth = 128;
    int maxTextureDimension = 8192;
    std::uint64_t maxTextureBytes = 128ull << 20;  // one picture as RGBA8: 8192 x 4096
    std::uint64_t maxMeshVertices = 10'000'000;
    std::uint64_t readChunkBytes = 4ull << 20;  // one read of an entry
    // An async load does at most this much reading per frame (and stops earlier once
    // `asyncStepMilliseconds` are spent), so a frame never stalls on a big bundle.
    std::uint64_t asyncStepBytes = 16ull << 20;
    int asyncStepMilliseconds = 8;
};

}  // namespace engine
