#pragma once
// The one code path behind every bundle load: a state machine that opens the archive, checks
// the manifest, then reads and decodes one asset after another in dependency order. Sync loads
// step it to the end at once; async loads step it from a frame pump. All the memory a load
// commits to the bundle's data is charged to one budget (AssetBundleLimits::maxLoadBytes).
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "bundle/ZipReader.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/MemoryBudget.h"
#include "engine/graphics/Mesh.h"
#include "engine/serialize/ClassInfo.h"

namespace engine::bundle {

class BundleLoader {
  public:
    struct Source {
        std::string path;                    // a file, when set
        std::vector<std::uint8_t> owned;     // bytes the loader keeps (async memory loads)
        std::span<const std::uint8_t> view;  // bytes the caller keeps (sync memory loads)
    };

    BundleLoader(Source source, std::string label, AssetBundleLimits limits);
    ~BundleLoader();

    // Works until `budget` is spent or `maxBytes` were read (at least one unit of work either
    // way). Returns true once finished.
    bool Step(std::chrono::steady_clock::duration budget,
              std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());
    [[nodiscard]] bool finished() const { return state_ == State::Done || state_ == State::Failed; }
    [[nodiscard]] const std::string& label() const { return label_; }
    [[nodiscard]] float progress() const;
    [[nodiscard]] const AssetBundleLimits& limits() const { return limits_; }
    // Once finished: the bundle, or why the load failed.
    Result<std::shared_ptr<AssetBundle>> TakeResult();

  private:
    enum class State { Open, Manifest, Assets, Done, Failed };
    struct Item {
        std::string name, type, path;
        std::optional<PrimitiveType> primitive;
        const ZipReader::Entry* entry = nullptr;
        const serialize::ClassInfo* jsonClass = nullptr;
        int phase = 0;
        // Several assets may name one entry: it is inflated for the first and kept until the last.
        bool firstUse = true;
        bool lastUse = true;
    };

    // Records the failure and frees what the load holds; returns false (no more work).
    bool Abandon(std::string reason);
    bool StepOnce();
    bool DoOpen();
    bool DoManifest();
    bool PlanInflation();
    bool DoAssetWork();
    // `bytes` may be taken (moved from) only when `mayTake`.
    bool Decode(const Item& item, std::vector<std::uint8_t>& bytes, bool mayTake);
    bool DecodeJson(const Item& item, std::vector<std::uint8_t>& bytes);
    std::shared_ptr<void> Resolve(std::string_view name, std::type_index type) const;

    Source source_;
    std::string label_;
    AssetBundleLimits limits_;
    State state_ = State::Open;
    std::string error_;
    std::unique_ptr<ZipReader> zip_;
    std::vector<Item> items_;
    std::size_t next_ = 0;
    ZipReader::EntryStream stream_;
    bool streaming_ = false;
    std::vector<std::uint8_t> buffer_;
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> shared_;  // by entry index
    MemoryBudget budget_;
    std::uint64_t totalBytes_ = 1;
    std::uint64_t doneBytes_ = 0;
    std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace engine::bundle
