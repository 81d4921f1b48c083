#pragma once
// Payload of the authoring tool's ShowIf / HideIf field attributes: a property name and the
// value that shows or hides the field. No effect at run time.
#include <any>
#include <string>

namespace ZORV {

struct ValueCache {
    std::string propertyName;
    std::any value;
};

struct ShowIfAttribute {
    ValueCache cache;
};

struct HideIfAttribute {
    ValueCache cache;
};

}  // namespace ZORV
