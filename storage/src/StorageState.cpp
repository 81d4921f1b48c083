#include "storage/StorageState.h"

#include "core/Seams.h"
#include "storage/CacheManager.h"
#include "storage/DataKeeper.h"

namespace velmora {

void ResetStorageState() {
    CacheManager::ResetInstance();
    DataKeeper::_instance = nullptr;
}

void ConnectStorage() {
    SpineCalls::Get().clearActiveMenuCache = [] {
        CacheManager::Instance().ClearActiveMenuCache();
    };
}

}  // namespace velmora
