#pragma once
// A hook that throws is logged naming its object, and the caller goes on. Private to the core.
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::detail {

inline void LogHookFailure(const char* hook, const Component* c, const char* what) {
    std::string owner = c && c->gameObject() ? c->gameObject()->name : std::string("?");
    Log::Error(std::string("Exception in ") + hook + " of '" + owner + "': " + what);
}

// Runs one hook of `c`; a hook that throws is logged and the caller goes on.
template <class Hook>
void Guarded(const char* hook, const Component* c, Hook&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogHookFailure(hook, c, e.what());
    }
}

// Frame time is a sum of steps; comparisons allow for its rounding.
inline constexpr double kTimeEpsilon = 1e-9;

}  // namespace engine::detail
