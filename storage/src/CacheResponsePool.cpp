/*
 * Keeps query and response pairs in memory, oldest update first, and mirrors them to one JSON
 * file. The constructor reads that file; Update puts its query at the end, drops the front entry
 * when over the limit and rewrites the file, while Retrieve leaves the order alone.
 */
#include "storage/CacheResponsePool.h"

#include "IndexFile.h"

namespace velmora {

namespace {

struct ResponseFile {
    std::vector<CacheResponseObject> objects;
    static void Fields(engine::serialize::FieldList<ResponseFile>& f) {
        f("objects", &ResponseFile::objects);
    }
};

}  // namespace

CacheResponsePool::CacheResponsePool(std::string filePath, int limit)
    : myPath(std::move(filePath)), sizeLimit(limit) {
    ResponseFile file;
    if (storage::ReadJsonFile(myPath, file, "Response cache")) objects = std::move(file.objects);
}

void CacheResponsePool::Update(const std::string& query, const std::string& response) {
    // Copied before the erase, since the arguments may refer to strings held in objects.
    CacheResponseObject entry{query, response};
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (it->query == query) {
            objects.erase(it);
            break;
        }
    }
    objects.push_back(std::move(entry));
    // With a limit of 2, adding C to A, B leaves B, C; a limit of 0 drops even the new entry.
    if (static_cast<int>(objects.size()) > sizeLimit && !objects.empty())
        objects.erase(objects.begin());
    Save();
}

std::optional<std::string> CacheResponsePool::Retrieve(const std::string& query) const {
    for (const CacheResponseObject& o : objects) {
        if (o.query == query) return o.response;
    }
    return std::nullopt;
}

void CacheResponsePool::Save() const {
    if (myPath.empty()) return;
    ResponseFile file;
    file.objects = objects;
    if (auto written = storage::WriteJsonFile(myPath, file, storage::Durability::Rename); !written)
        engine::Log::Error(written.error());
}

}  // namespace velmora
