#pragma once
// Absence and equality of inspector references: a reference is absent when it is empty or its
// component was destroyed.
#include "zorv/InterfaceRef.h"
#include "zorv/SurfaceGuessing/IInspectSurfaceHits.h"

namespace ZORV::SurfaceGuessing {

using InspectorRef = InterfaceRef<IInspectSurfaceHits>;

struct SurfaceGuessingExtensions {
    [[nodiscard]] static bool IsNull(const InspectorRef& inspector) { return !inspector; }
    // Both absent: equal; one absent: not; else the same object.
    [[nodiscard]] static bool IsEqual(const InspectorRef& a, const InspectorRef& b) {
        IInspectSurfaceHits* pa = a.get();
        IInspectSurfaceHits* pb = b.get();
        if (!pa || !pb) return !pa && !pb;
        return pa == pb;
    }
};

}  // namespace ZORV::SurfaceGuessing
