#pragma once
// The bundle record lives with its download and load in the storage layer.
#include "storage/ExperienceAsset.h"
