#pragma once
// The dense per-frame lists of the components that override Update, LateUpdate or
// FixedUpdate, and the components waiting for their Start. Private to the core.
//
// A component is in a list while it is live (enabled and active) and started; its slot in each
// list is kept on the component, so leaving costs nothing but a hole, compacted after the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine::detail {

class HookLists {
  public:
    // A component that became live: into the start list first when it has a Start to run,
    // else into the update lists of the hooks it overrides.
    void Register(Component* c);
    // A component that is no longer live leaves every list.
    void Unregister(Component* c);

    // Pending Starts, in the order their components became live; each then joins its lists.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    // Closes the holes left by components that left during the frame.
    void Compact();

  private:
    static void AddToList(std::vector<Component*>& list, int32_t& slot, Component* c);
    static void RemoveFromList(std::vector<Component*>& list, int32_t& slot, size_t& holes);
    static void CompactList(std::vector<Component*>& list, size_t& holes, int32_t Component::*slot);
    template <class Call>
    static void RunList(std::vector<Component*>& list, const char* hookName, Call call);

    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_, pendingStart_;
    size_t updateHoles_ = 0, lateHoles_ = 0, fixedHoles_ = 0;
};

}  // namespace engine::detail
