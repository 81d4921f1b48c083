#pragma once
// Weak reference to an object through one of its interfaces. When the object is an engine
// Object (a component), the reference reads as null once it is destroyed, so a destroyed
// inspector or filter counts as absent everywhere.
#include <memory>

#include "engine/core/Object.h"

namespace ZORV {

template <class I>
class InterfaceRef {
  public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    InterfaceRef(I* p) : ptr_(p) {
        if (auto* o = dynamic_cast<engine::Object*>(p)) life_ = o->lifeToken();
    }

    // Null when empty or when the object was destroyed.
    [[nodiscard]] I* get() const { return ptr_ && (!life_ || life_->alive) ? ptr_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The raw target even when dead; for identity only.
    [[nodiscard]] I* target() const { return ptr_; }

  private:
    I* ptr_ = nullptr;
    std::shared_ptr<engine::detail::LifeToken> life_;
};

}  // namespace ZORV
