/*
 * Turns a zip archive with a manifest into an AssetBundle, in small steps that a caller can spread
 * over frames. The state goes from Open to Manifest to Assets to Done, and any error goes through
 * Abandon to Failed. The manifest step checks and sorts the items and charges their inflated sizes
 * before any asset is read; the asset steps then inflate one chunk or decode one item at a time.
 * An entry named by several assets is inflated once and kept in shared_ until its last user.
 * Decoded assets enter the bundle at once, so that later ones can refer to them by name.
 */
#include "bundle/BundleLoader.h"

#include <algorithm>
#include <limits>
#include <new>
#include <set>
#include <stdexcept>

#include "bundle/BundleEntry.h"
#include "bundle/ManifestCheck.h"
#include "engine/assets/ImageConversion.h"
#include "engine/assets/MeshGlb.h"
#include "engine/assets/TemplateReader.h"
#include "engine/assets/Wav.h"
#include "engine/core/DisplayText.h"
#include "engine/core/TextAsset.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PostProcessProfile.h"
#include "engine/graphics/Texture2D.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimatorController.h"
#include "engine/media/AudioClip.h"
#include "engine/serialize/Serialize.h"

namespace engine::bundle {

namespace {
constexpr const char* kManifest = "manifest.json";
}

BundleLoader::BundleLoader(Source source, std::string label, AssetBundleLimits limits)
    : source_(std::move(source)),
      label_(std::move(label)),
      limits_(limits),
      budget_(limits.maxLoadBytes) {}

BundleLoader::~BundleLoader() = default;

float BundleLoader::progress() const {
    if (state_ == State::Done || state_ == State::Failed) return 1.0f;
    // Capped so that 1.0 is reported only when the load is over: with all bytes inflated, the last
    // decode is still to come. The division is done in double because the counts have 64 bits.
    return std::min(0.99f, static_cast<float>(static_cast<double>(doneBytes_) / totalBytes_));
}

// Always returns false, so a step can end with "return Abandon(...)" and StepOnce passes the stop
// on to Step. The stream is closed before the archive it was opened on is released.
bool BundleLoader::Abandon(std::string reason) {
    // Reasons quote the bundle's own names and paths.
    error_ = EscapeForDisplay(reason);
    state_ = State::Failed;
    stream_.Close();
    streaming_ = false;
    zip_.reset();
    bundle_.reset();
    shared_.clear();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(buffer_);
    return false;
}

// A failed load gives the stored reason, already escaped for display. Asking before Step has
// returned true is a failure too, but does not disturb the load.
Result<std::shared_ptr<AssetBundle>> BundleLoader::TakeResult() {
    if (state_ == State::Failed) return Fail(error_);
    if (state_ != State::Done) return Fail("the load has not finished");
    return std::move(bundle_);
}

// Returns true when the load is over, whether it worked or not. The limits are tested after each
// unit of work, so a call always gets something done even with a budget of zero, and one slow
// decode can overrun the deadline. With maxBytes 1000 and reads of 400 bytes, the third read
// reaches 1200 and ends the call.
bool BundleLoader::Step(std::chrono::steady_clock::duration budget, std::uint64_t maxBytes) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const std::uint64_t startBytes = doneBytes_;
    do {
        if (!StepOnce()) return true;
    } while (!finished() && std::chrono::steady_clock::now() < deadline &&
             doneBytes_ - startBytes < maxBytes);
    return finished();
}

// True means there is more to do; false means the load has ended, which Step reports as finished.
bool BundleLoader::StepOnce() {
    // Every size from the file is charged to the budget before memory is taken, so running out
    // here means the device itself is short. That is a failed load like any other: no
    // allocation failure leaves the loader.
    try {
        switch (state_) {
            case State::Open:
                return DoOpen();
            case State::Manifest:
                return DoManifest();
            case State::Assets:
                return DoAssetWork();
            case State::Done:
            case State::Failed:
                return false;
        }
        return false;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Both empty handlers fall through to here. An exception leaves state_ and next_ as they were,
    // because they move on only after a unit succeeds, so they still name the item at fault.
    std::string where = state_ == State::Manifest ? std::string("manifest.json: ") : std::string();
    if (state_ == State::Assets && next_ < items_.size())
        where = items_[next_].name + " (" + items_[next_].path + "): ";
    return Abandon(where + "out of memory");
}

bool BundleLoader::DoOpen() {
    // This failure stands if the path, the owned bytes and the view are all empty. Otherwise the
    // first one that is not empty is used, in that order.
    Result<std::unique_ptr<ZipReader>> zip = Fail("no data");
    if (!source_.path.empty()) {
        zip = ZipReader::OpenFile(source_.path, limits_);
    } else if (!source_.owned.empty()) {
        zip = ZipReader::OpenMemory(source_.owned.data(), source_.owned.size(), limits_);
    } else if (!source_.view.empty()) {
        zip = ZipReader::OpenMemory(source_.view.data(), source_.view.size(), limits_);
    }
    if (!zip) return Abandon(zip.error());
    zip_ = std::move(*zip);
    state_ = State::Manifest;
    return true;
}

// Runs as a single unit of work: the manifest is read, parsed, checked and planned before Step
// looks at its deadline again.
bool BundleLoader::DoManifest() {
    const ZipReader::Entry* entry = zip_->Find(kManifest);
    if (!entry) return Abandon("no manifest.json in the archive");
    // The declared size is checked against the limit and then charged, both before ReadAll takes
    // any memory for it.
    if (entry->size > limits_.maxJsonBytes) return Abandon("manifest.json is too large");
    if (auto charged = budget_.Charge(entry->size, "manifest.json"); !charged)
        return Abandon(charged.error());
    auto bytes = zip_->ReadAll(*entry);
    if (!bytes) return Abandon("manifest.json: " + bytes.error());
    serialize::Json manifest;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto r = serialize::ParseJson(text, manifest, limits_.maxJsonDepth); !r)
        return Abandon("manifest.json: " + r.error());

    auto checked = CheckManifest(manifest);
    if (!checked) return Abandon("manifest.json: " + checked.error());
    std::vector<ManifestAsset>& assets = *checked;

    // The extra 1 keeps the divisor in progress() above zero even for an empty entry.
    totalBytes_ = 1 + entry->size;
    doneBytes_ = entry->size;
    for (std::size_t i = 0; i < assets.size(); ++i) {
        ManifestAsset& a = assets[i];
        Item item;
        // Copied rather than moved, because the manifest's list is walked again below to fill
        // infos_.
        item.name = a.name;
        item.type = a.type;
        item.path = a.path;
        item.primitive = a.primitive;
        item.phase = a.phase;
        item.jsonClass = a.jsonClass;
        if (!a.path.empty()) {
            // The pointer belongs to the archive, so items can use it only while zip_ is open.
            item.entry = zip_->Find(a.path);
            // A name ending in a slash is a folder in a zip archive and has no content to load.
            if (!item.entry || a.path.back() == '/')
                return Abandon("manifest.json: assets[" + std::to_string(i) + "].path: \"" +
                               a.path + "\" is not in the archive");
            if (a.path == kManifest)
                return Abandon("manifest.json: assets[" + std::to_string(i) +
                               "].path: the manifest is not an asset");
        }
        items_.push_back(std::move(item));
    }
    // Later phases refer to earlier ones ({"$asset": name}); the order within a phase is the
    // manifest's.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.phase < b.phase; });
    // Has to follow the sort: first and last use are positions in the final loading order.
    if (!PlanInflation()) return false;
    // From here on Resolve has a bundle to search; before this it returns null.
    bundle_.reset(new AssetBundle());
    bundle_->source_ = label_;
    // Walks the unsorted list, so infos_ keeps the manifest's order while entries_ follows the
    // loading order. An asset without a path is listed with size 0.
    for (const ManifestAsset& a : assets) {
        const ZipReader::Entry* e = a.path.empty() ? nullptr : zip_->Find(a.path);
        bundle_->infos_.push_back({a.name, a.type, a.path, e ? e->size : 0});
    }
    state_ = State::Assets;
    return true;
}

bool BundleLoader::PlanInflation() {
    // The first asset to name an entry inflates it; the entry is kept for the others and freed
    // after the last. A TextAsset keeps its bytes: it takes the inflated entry when it is the
    // last user and copies it otherwise. All of that is charged here, before anything is read,
    // so a small archive whose entry many assets name is refused while it is still small.
    std::unordered_map<std::uint64_t, std::size_t> lastUser;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (!item.entry) continue;
        // If items 0, 3 and 5 name the same entry, item 0 gets firstUse, and the last-use mark
        // passes from 0 to 3 to 5. The flag is only ever cleared here, so it has to start out true
        // in each item.
        auto [at, fresh] = lastUser.emplace(item.entry->index, i);
        item.firstUse = fresh;
        if (!fresh) {
            items_[at->second].lastUse = false;
            at->second = i;
        }
    }
    // Adds without wrapping: a sum past 64 bits stays at the maximum, where a wrapped one would
    // look small and pass the budget.
    auto add = [](std::uint64_t a, std::uint64_t b) {
        return b > std::numeric_limits<std::uint64_t>::max() - a
                   ? std::numeric_limits<std::uint64_t>::max()
                   : a + b;
    };
    std::uint64_t inflated = 0, copies = 0;
    for (const Item& item : items_) {
        if (!item.entry) continue;
        if (item.firstUse) inflated = add(inflated, item.entry->size);
        // A 10 MB entry named by three TextAssets counts 10 MB as inflated and 20 MB as copies,
        // because the last of the three takes the buffer itself.
        if (item.type == "TextAsset" && !item.lastUse) copies = add(copies, item.entry->size);
    }
    if (auto charged = budget_.Charge(inflated, "inflating the assets' entries"); !charged)
        return Abandon(charged.error());
    if (auto charged = budget_.Charge(copies, "copying entries that several TextAssets name");
        !charged)
        return Abandon(charged.error());
    // Each shared entry counts once, just as doneBytes_ grows only when an entry is inflated.
    totalBytes_ += inflated;
    return true;
}

// Does one unit: a single read, the decoding of one item, or the closing step. next_ moves on only
// when an item is finished, so an item being streamed is picked up again by the next call.
bool BundleLoader::DoAssetWork() {
    // Finishing is a unit of its own, after the last item. A manifest without assets comes
    // straight here.
    if (next_ >= items_.size()) {
        zip_.reset();  // everything is in memory now; keep no file open
        state_ = State::Done;
        return true;
    }
    const Item& item = items_[next_];
    if (item.entry) {
        // Tested before streaming starts, so an oversized JSON entry is refused without being
        // inflated for that item. It also covers an entry that an earlier asset of another type
        // has already inflated.
        if (!streaming_ && (item.jsonClass || item.phase > 0) &&
            item.entry->size > limits_.maxJsonBytes)
            return Abandon(item.name + " (" + item.path + "): JSON asset is too large");
        if (!item.firstUse) {
            // Inflated for an earlier asset; present until its last user is done.
            std::vector<std::uint8_t>& kept = shared_.at(item.entry->index);
            if (!Decode(item, kept, item.lastUse)) return false;
            // Erased only after Decode, because kept refers into the map.
            if (item.lastUse) shared_.erase(item.entry->index);
            ++next_;
            return true;
        }
        if (!streaming_) {
            buffer_.clear();
            // The full size was charged in PlanInflation. Reserving it now spares the buffer from
            // growing, and being copied, as the chunks arrive.
            buffer_.reserve(static_cast<std::size_t>(item.entry->size));
            if (auto opened = stream_.Open(*zip_, *item.entry); !opened)
                return Abandon(item.name + " (" + item.path + "): " + opened.error());
            streaming_ = true;
        }
        std::size_t before = buffer_.size();
        if (auto read = stream_.ReadSome(buffer_, static_cast<std::size_t>(limits_.readChunkBytes));
            !read)
            return Abandon(item.name + " (" + item.path + "): " + read.error());
        // Counts what this read added, which feeds both progress() and the byte limit in Step.
        doneBytes_ += buffer_.size() - before;
        if (!stream_.finished()) return true;
        stream_.Close();
        streaming_ = false;
        // Later items need these bytes, so they move into shared_ before decoding, and Decode is
        // told not to take them.
        if (!item.lastUse) {
            std::vector<std::uint8_t>& kept = shared_[item.entry->index];
            kept.swap(buffer_);
            std::vector<std::uint8_t>().swap(buffer_);
            if (!Decode(item, kept, false)) return false;
            ++next_;
            return true;
        }
    } else {
        // An item without an entry, such as a primitive mesh, is decoded from an empty buffer.
        buffer_.clear();
    }
    if (!Decode(item, buffer_, true)) return false;
    // Frees the memory before the next item reserves its own, so that a large entry's capacity
    // does not linger.
    std::vector<std::uint8_t>().swap(buffer_);
    ++next_;
    return true;
}

// Finds only what has been decoded so far. A reference to a later asset, to the asset itself or to
// one of the wrong type gives null, which the read options in DecodeJson turn into a failed load.
std::shared_ptr<void> BundleLoader::Resolve(std::string_view name, std::type_index type) const {
    if (!bundle_) return nullptr;
    const AssetBundle::Entry* e = bundle_->Find(name);
    return e ? AssetBundle::As(*e, type) : nullptr;
}

// mayTake says that no later item needs the bytes, so a TextAsset can move them out instead of
// copying. On failure the load is already abandoned when this returns false.
bool BundleLoader::Decode(const Item& item, std::vector<std::uint8_t>& bytes, bool mayTake) {
    const std::string where = item.name + (item.path.empty() ? "" : " (" + item.path + ")");
    auto entry = std::make_unique<AssetBundle::Entry>();
    entry->name = item.name;
    // The object and asset fields share one object: the first serves lookups, the second lets
    // Unload destroy it.
    auto keep = [&](std::shared_ptr<Asset> asset, std::type_index type) {
        asset->name = item.name;
        entry->object = asset;
        entry->asset = std::move(asset);
        entry->type = type;
    };
    if (item.type == "Texture2D") {
        auto tex = ImageConversion::Decode(bytes, limits_.maxTextureDimension,
                                           limits_.maxTextureBytes, budget_);
        if (!tex) return Abandon(where + ": " + tex.error());
        keep(*tex, typeid(Texture2D));
    } else if (item.type == "Mesh") {
        // The explicit Result gives both branches one type. A primitive is built without charging
        // the budget; a GLB mesh is charged while it is read.
        auto mesh = item.primitive
                        ? Result<std::shared_ptr<Mesh>>(Mesh::CreatePrimitive(*item.primitive))
                        : MeshFromGlb(bytes, limits_.maxMeshVertices, &budget_);
        if (!mesh) return Abandon(where + ": " + mesh.error());
        keep(*mesh, typeid(Mesh));
    } else if (item.type == "AudioClip") {
        auto clip = AudioClipFromWav(bytes, &budget_);
        if (!clip) return Abandon(where + ": " + clip.error());
        keep(*clip, typeid(AudioClip));
    } else if (item.type == "TextAsset") {
        auto text = std::make_shared<TextAsset>();
        // A copy was charged in PlanInflation.
        if (mayTake)
            text->bytes = std::move(bytes);
        else
            text->bytes = bytes;
        keep(text, typeid(TextAsset));
    } else {
        // DecodeJson builds and adds an entry of its own, so this returns before the Add below,
        // which would store the empty one under the same name.
        if (!DecodeJson(item, bytes)) return false;
        return true;
    }
    bundle_->Add(std::move(entry));
    return true;
}

bool BundleLoader::DecodeJson(const Item& item, std::vector<std::uint8_t>& bytes) {
    const std::string where = item.name + " (" + item.path + ")";
    serialize::Json json;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto r = serialize::ParseJson(text, json, limits_.maxJsonDepth); !r)
        return Abandon(where + ": " + r.error());
    serialize::ReadOptions options;
    options.maxDepth = limits_.maxJsonDepth;
    // Together with the lookup below, this makes a reference to an asset that is not loaded yet an
    // error instead of a silent null.
    options.requireAllRefsResolve = true;
    options.assets = [this](std::string_view n, std::type_index t) { return Resolve(n, t); };

    auto entry = std::make_unique<AssetBundle::Entry>();
    entry->name = item.name;
    if (item.type == "Material") {
        auto material = std::make_shared<Material>();
        if (auto r = serialize::ReadInto(json, *material, options); !r)
            return Abandon(where + ": " + r.error());
        material->name = item.name;
        entry->object = material;
        entry->asset = material;
        entry->type = typeid(Material);
    } else if (item.type == "AnimatorController") {
        auto controller = std::make_shared<AnimatorController>();
        if (auto r = serialize::ReadInto(json, *controller, options); !r)
            return Abandon(where + ": " + r.error());
        // Runs once all fields are read, so a controller that parses but does not validate never
        // enters the bundle.
        if (auto sound = controller->Validate(); !sound)
            return Abandon(where + ": " + sound.error());
        controller->name = item.name;
        entry->object = controller;
        entry->asset = controller;
        entry->type = typeid(AnimatorController);
    } else if (item.type == "AnimationClip") {
        auto clip = std::make_shared<AnimationClip>();
        if (auto r = serialize::ReadInto(json, *clip, options); !r)
            return Abandon(where + ": " + r.error());
        // Written as a negated comparison so that NaN is refused too: NaN >= 0 is false.
        if (!(clip->length >= 0)) return Abandon(where + ": length: negative");
        clip->name = item.name;
        entry->object = clip;
        entry->asset = clip;
        entry->type = typeid(AnimationClip);
    } else if (item.type == "PostProcessProfile") {
        auto profile = std::make_shared<PostProcessProfile>();
        if (auto r = serialize::ReadInto(json, *profile, options); !r)
            return Abandon(where + ": " + r.error());
        profile->name = item.name;
        entry->object = profile;
        entry->asset = profile;
        entry->type = typeid(PostProcessProfile);
    } else if (item.type == "GameObject") {
        auto root = ReadTemplate(json, options);
        if (!root) return Abandon(where + ": " + root.error());
        std::shared_ptr<GameObject> shared(std::move(*root));
        entry->object = shared;
        // Templates go here and not into asset, so Unload releases them without calling
        // DestroyAsset.
        entry->templateRoot = shared;
        entry->type = typeid(GameObject);
    } else if (item.jsonClass) {
        std::shared_ptr<void> object;
        const serialize::ClassInfo* cls = nullptr;
        if (auto r = serialize::ReadDynamic(json, *item.jsonClass, object, cls, options); !r)
            return Abandon(where + ": " + r.error());
        entry->object = std::move(object);
        // The type comes from the class info that ReadDynamic filled in, not from the manifest
        // item. Keeping that info lets AssetBundle::As answer requests for a base class.
        entry->type = cls->type;
        entry->info = cls;
    } else {
        return Abandon(where + ": unknown asset type \"" + item.type + "\"");
    }
    // Reached only when the whole asset was read, so items decoded later can resolve it by name
    // from now on.
    bundle_->Add(std::move(entry));
    return true;
}

}  // namespace engine::bundle
