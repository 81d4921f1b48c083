/*
 * Gives each object a fresh life token and instance id, and carries only the name across a copy,
 * so a copy is a new object.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
}

Object::Object() : life_(std::make_shared<detail::LifeToken>()), instanceId_(g_nextInstanceId++) {}

Object::Object(std::string objectName) : Object() {
    name = std::move(objectName);
}

Object::Object(const Object& other) : Object() {
    name = other.name;
}

Object& Object::operator=(const Object& other) {
    name = other.name;
    return *this;
}

Object::~Object() {
    // Whoever still shares the token can see that the object is gone.
    life_->alive = false;
}

}  // namespace engine
