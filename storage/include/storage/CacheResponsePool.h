#pragma once
// A count-bounded pool of backend responses keyed by the query exactly as looked up, oldest
// first. File: {"objects":[{"query":"...","response":"..."}, ...]}, rewritten on every store.
#include <optional>
#include <string>
#include <vector>

#include "engine/serialize/Serialize.h"

namespace velmora {

struct CacheResponseObject {
    std::string query;
    std::string response;

    static void Fields(engine::serialize::FieldList<CacheResponseObject>& f) {
        f("query", &CacheResponseObject::query)("response", &CacheResponseObject::response);
    }
};

class CacheResponsePool {
  public:
    static constexpr int kDefaultSizeLimit = 100;

    std::vector<CacheResponseObject> objects;
    std::string myPath;
    int sizeLimit = kDefaultSizeLimit;  // entries

    CacheResponsePool() = default;
    CacheResponsePool(std::string filePath, int limit);

    // Stores or refreshes `query` as the newest entry; past the limit the oldest one goes.
    void Update(const std::string& query, const std::string& response);
    [[nodiscard]] std::optional<std::string> Retrieve(const std::string& query) const;

    void Save() const;
};

}  // namespace velmora
