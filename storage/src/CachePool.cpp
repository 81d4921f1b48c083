#include "storage/CachePool.h"

#include <filesystem>
#include <system_error>

#include "IndexFile.h"
#include "engine/core/Log.h"
#include "storage/FileManager.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

struct IndexFile {
    std::vector<CacheObject> objects;
    static void Fields(engine::serialize::FieldList<IndexFile>& f) {
        f("objects", &IndexFile::objects);
    }
};

}  // namespace

CachePool::CachePool(std::string indexPath, int64_t limit, bool evictsFolder)
    : myPath(std::move(indexPath)), sizeLimit(limit), usesFolder(evictsFolder) {
    IndexFile index;
    if (!storage::ReadJsonFile(myPath, index, "Cache index")) return;
    // Entries that cannot be accounted for would make eviction misbehave; drop them.
    size_t dropped = 0;
    for (CacheObject& o : index.objects) {
        if (o.size < 0 || o.path.empty()) {
            ++dropped;
            continue;
        }
        objects.push_back(std::move(o));
    }
    if (dropped > 0)
        engine::Log::Warning("Cache index " + myPath + ": dropped " + std::to_string(dropped) +
                             " damaged entries");
}

int CachePool::Find(const std::string& path) const {
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].path == path) return static_cast<int>(i);
    }
    return -1;
}

void CachePool::Update(const std::string& path) {
    CacheObject entry;
    const int at = Find(path);
    if (at < 0) {
        if (!storage::IsValidUtf8(path)) {
            engine::Log::Warning("Not caching a file whose name is not UTF-8: " +
                                 storage::Printable(path));
            return;
        }
        auto length = FileManager::FileLength(path);
        if (!length) {
            engine::Log::Warning("Not caching a file that does not exist: " + path);
            return;
        }
        entry.size = *length;
        entry.path = path;
    } else {
        entry = std::move(objects[static_cast<size_t>(at)]);
        objects.erase(objects.begin() + at);
    }
    objects.push_back(std::move(entry));
    if (TotalSize() > sizeLimit) ClearSpace();
    SaveOrDefer();
}

void CachePool::SaveOrDefer() {
    if (batches_ > 0) {
        unsaved_ = true;
        return;
    }
    Save();
}

CachePool::SaveBatch::~SaveBatch() {
    // A pool replaced while the batch was open (the cache cleared) starts with no batches.
    if (pool_.batches_ > 0) --pool_.batches_;
    if (pool_.batches_ > 0 || !pool_.unsaved_) return;
    pool_.unsaved_ = false;
    pool_.Save();
}

void CachePool::ClearSpace() {
    int64_t excess = TotalSize() - sizeLimit;
    while (excess > 0 && objects.size() >= 2) {
        const std::string first = objects.front().path;
        excess -= Delete(first);
    }
}

int64_t CachePool::Delete(const std::string& path) {
    const int at = Find(path);
    if (at < 0) return 0;
    const int64_t freed = objects[static_cast<size_t>(at)].size;
    objects.erase(objects.begin() + at);

    const std::string target = usesFolder ? FileManager::GetParentFolder(path) : path;
    // The index is a file on disk: an entry naming something outside the data root (or the
    // root itself) is dropped from the books but never deleted.
    if (!storage::IsStrictlyInside(target, FileManager::DataRoot())) {
        engine::Log::Warning("Refusing to delete outside the data folder: " +
                             storage::Printable(target));
        return freed;
    }
    std::error_code ec;
    if (usesFolder) {
        if (!fs::is_directory(target, ec)) {
            engine::Log::Warning("Can't delete directory that doesn't exist: " + target);
        } else {
            fs::remove_all(target, ec);
        }
    } else {
        if (!fs::is_regular_file(target, ec)) {
            engine::Log::Warning("Can't delete file that doesn't exist: " + target);
        } else {
            fs::remove(target, ec);
        }
    }
    if (ec) engine::Log::Error("Could not delete " + target + ": " + ec.message());
    return freed;
}

int64_t CachePool::TotalSize() const {
    int64_t total = 0;
    for (const CacheObject& o : objects)
        total += o.size;
    return total;
}

std::string CachePool::ReadableSize() const {
    return FileManager::SizeSuffix(TotalSize());
}

std::string CachePool::ReadableMaxSize() const {
    return FileManager::SizeSuffix(sizeLimit);
}

bool CachePool::IsOverSizeLimit() const {
    return TotalSize() > sizeLimit;
}

void CachePool::Save() const {
    if (myPath.empty()) return;
    // Written by hand: the index is rewritten on every registration and may hold thousands of
    // entries, where the generic record writer costs ten times as much. Same format.
    std::string out;
    out.reserve(32 + objects.size() * (40 + (objects.empty() ? 0 : objects.back().path.size())));
    out += "{\"objects\":[";
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i) out += ',';
        out += "{\"size\":";
        out += std::to_string(objects[i].size);
        out += ",\"path\":";
        storage::AppendJsonString(out, objects[i].path);
        out += '}';
    }
    out += "]}";
    // Rename-replace without a flush: an index lost to a power cut only forgets entries.
    if (auto written = storage::WriteFileAtomic(myPath, out, storage::Durability::Rename); !written)
        engine::Log::Error(written.error());
}

}  // namespace velmora
