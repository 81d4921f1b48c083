#include "storage/StorageState.h"

#include "core/Seams.h"
#include "storage/CacheManager.h"

namespace velmora {

void ResetStorageState() {
    CacheManager::ResetInstance();
}

void ConnectStorage() {}

}  // namespace velmora
