#pragma once
// Base of everything that lives in a scene, and the weak handle that sees it die.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

namespace detail {
class Lifecycle;
struct LifeToken {
    bool alive = true;
};
}  // namespace detail

class Object {
  public:
    Object();
    explicit Object(std::string objectName);
    // A copy is a new object with the same name: identity and liveness are never shared.
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    std::string name;

    [[nodiscard]] uint64_t GetInstanceID() const { return instanceId_; }
    // False from the moment destruction takes effect (end of the frame it was requested in).
    [[nodiscard]] bool IsAlive() const { return life_->alive; }
    [[nodiscard]] const std::shared_ptr<detail::LifeToken>& lifeToken() const { return life_; }

  protected:
    void MarkDead() { life_->alive = false; }

  private:
    friend class detail::Lifecycle;  // destruction marks objects dead
    std::shared_ptr<detail::LifeToken> life_;
    uint64_t instanceId_;
};

// Weak handle to an Object. Reads as null once the object is destroyed, so code that keeps
// references across frames never touches a dead object.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get())) {}

    [[nodiscard]] T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing an empty or destroyed Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    template <class U>
    [[nodiscard]] Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    // The raw target even when dead; only for identity (remapping, map keys), never deref.
    [[nodiscard]] T* target() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeToken> life_;
};

}  // namespace engine
