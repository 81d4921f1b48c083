/*
 * Clears the two storage singletons, first CacheManager's, then DataKeeper's.
 */
#include "storage/StorageState.h"

#include "storage/CacheManager.h"
#include "storage/DataKeeper.h"

namespace velmora {

void ResetStorageState() {
    CacheManager::ResetInstance();
    DataKeeper::_instance = nullptr;
}

}  // namespace velmora
