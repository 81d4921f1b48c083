#pragma once
// The picture record lives with its caching and loading in the storage layer.
#include "storage/MenuAsset.h"
