#pragma once
// The module kinds this player reads, and the "$type" names of every class a descriptor holds.
// A kind lives in one folder (modules/include/modules/<kind>/, modules/src/<kind>/) and takes one
// line in modules/src/Registry.cpp.
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// A class readable by "$type": its stored name and engine::serialize::RegisterType<T>, which
// returns false when the name is taken by another class or the class already has another name.
struct RegisteredType {
    std::string_view name;
    bool (*registerAs)(std::string name) = nullptr;
};

// One module kind: its module class, and the classes only its modules hold (submodules), listed
// by the kind's own folder.
struct ModuleKind {
    RegisteredType module;
    std::span<const RegisteredType> (*parts)() = nullptr;
};

// Every module kind, in registration order.
std::span<const ModuleKind> ModuleKinds();

// Registers the descriptor, the module base and every kind with its parts under their names
// (idempotent). This library also does it at start-up wherever the descriptor is used; tools
// call it before reading a bundle so they do not depend on that.
void RegisterModuleTypes();

}  // namespace velmora
