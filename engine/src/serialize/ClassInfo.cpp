/*
 * Keeps the process-wide table of serializable classes and uses it to turn JSON into objects and
 * back. Reading first indexes the "$id" nodes of the document, then ReadShared follows references
 * and Materialize picks the class, makes the object and lets ClassInfo fill its fields, which may
 * lead back into ReadShared for nested objects. Writing relies on two walks over the same objects
 * with the same WriteContext: a counting walk finds what is shared and rejects cycles, and the
 * next one writes. Problems are thrown as Error.
 */
#include "engine/serialize/ClassInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>

namespace engine::serialize {
namespace {

// Both maps change together under the mutex. ClassInfo objects are held by address, so a
// registered one must stay alive as long as lookups happen.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, const ClassInfo*> byName;
    std::unordered_map<std::type_index, std::string> byType;
};

// A local static is built on first use, so classes may register during static initialization in
// any order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::string Demangle(const std::string& name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string result = (status == 0 && text) ? text : name;
    std::free(text);
    return result;
}

}  // namespace

// Repeating the same registration succeeds, so it may run twice. A name held by another class, or
// a second name for the same type, is refused and changes nothing.
bool RegisterClass(const ClassInfo& info, std::string name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    if (it != r.byName.end()) return it->second == &info;
    auto typeIt = r.byType.find(info.type);
    if (typeIt != r.byType.end()) return false;  // one name per class keeps "$type" stable
    r.byName.emplace(name, &info);
    r.byType.emplace(info.type, std::move(name));
    return true;
}

const ClassInfo* FindClass(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const ClassInfo* FindClass(std::type_index type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(type);
    if (it == r.byType.end()) return nullptr;
    return r.byName.at(it->second);
}

std::string ClassInfo::name() const {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(type);
    return it == r.byType.end() ? std::string() : it->second;
}

// name() takes and releases the registry lock itself; the mutex is not recursive, so neither may
// be called with the lock held.
std::string ClassInfo::displayName() const {
    std::string n = name();
    return n.empty() ? Demangle(typeName) : n;
}

// Searches the bases depth first and converts the pointer at each step, as a base part can sit at
// a different address within the object. Null means `target` was not found.
void* ClassInfo::Upcast(void* object, std::type_index target) const {
    if (type == target) return object;
    for (const BaseLink& base : bases) {
        if (void* p = base.info().Upcast(base.upcast(object), target)) return p;
    }
    return nullptr;
}

bool ClassInfo::DerivesFrom(std::type_index target) const {
    if (type == target) return true;
    for (const BaseLink& base : bases) {
        if (base.info().DerivesFrom(target)) return true;
    }
    return false;
}

// A missing or null key leaves the field as it was, and keys without a field are ignored.
void ClassInfo::ReadFields(void* object, const Json& value, ReadContext& ctx) const {
    for (const Field& f : fields) {
        auto it = value.find(f.name);
        if (it == value.end() || it->is_null()) continue;
        ReadContext::Scope scope(ctx, "." + f.name);
        f.read(object, *it, ctx);
    }
}

void ClassInfo::WriteFields(const void* object, Json& out, WriteContext& ctx) const {
    for (const Field& f : fields)
        out[f.name] = f.write(object, ctx);
}

// ---------------------------------------------------------------------------------------------

ReadContext::ReadContext(const Json& root, int maxDepth) : maxDepth_(maxDepth) {
    // Index every "$id" up front so references may point forward. Iterative: the input may be
    // nested deeply on purpose.
    std::vector<const Json*> stack{&root};
    // The index holds pointers into `root`, so the document must outlive the context and stay
    // unchanged. Nodes with the same id are all kept, so that ReadShared can report the duplicate.
    while (!stack.empty()) {
        const Json* node = stack.back();
        stack.pop_back();
        if (node->is_object()) {
            auto id = node->find("$id");
            if (id != node->end() && (id->is_string() || id->is_number_integer()))
                definitions_[IdKey(*id)].push_back(node);
            if (auto ref = node->find("$ref"); ref != node->end()) refs_.push_back(IdKey(*ref));
            for (const auto& item : node->items())
                stack.push_back(&item.value());
        } else if (node->is_array()) {
            for (const Json& item : *node)
                stack.push_back(&item);
        }
    }
}

void ReadContext::Fail(std::string_view problem) const {
    throw Error(path() + ": " + std::string(problem));
}

std::string ReadContext::path() const {
    std::string p;
    for (const std::string& s : path_)
        p += s;
    if (!p.empty() && p[0] == '.') p.erase(0, 1);
    return p.empty() ? "(root)" : p;
}

ReadContext::Scope::Scope(ReadContext& ctx, std::string segment) : ctx_(ctx) {
    ctx_.path_.push_back(std::move(segment));
    // The segment is added before the depth test, so the message names the place that went too
    // deep.
    if (static_cast<int>(ctx_.path_.size()) > ctx_.maxDepth_) ctx_.Fail("nested too deeply");
}

ReadContext::Scope::~Scope() {
    ctx_.path_.pop_back();
}

void ReadContext::CheckAllRefsResolve() const {
    for (const std::string& key : refs_) {
        if (key.empty()) throw Error("\"$ref\" must be a string or an integer");
        if (!definitions_.count(key))
            throw Error("\"$ref\" " + key + " does not resolve to any \"$id\"");
    }
}

// The string "7" and the integer 7 give the same key. An empty result means the value cannot be
// used as an id.
std::string ReadContext::IdKey(const Json& id) {
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
    if (id.is_number_unsigned()) return std::to_string(id.get<std::uint64_t>());
    return {};
}

ReadContext::Shared ReadContext::ReadShared(const Json& node, const ClassInfo& expected) {
    if (!node.is_object()) Fail("expected an object");
    if (auto ref = node.find("$ref"); ref != node.end()) {
        if (node.size() != 1) Fail("a \"$ref\" object must have no other keys");
        std::string key = IdKey(*ref);
        if (key.empty()) Fail("\"$ref\" must be a string or an integer");
        // The order matters: a finished object is shared, an unfinished one means a cycle, and
        // otherwise the definition is built now, so a reference may come before it.
        if (auto made = made_.find(key); made != made_.end()) return made->second;
        if (inProgress_.count(key)) Fail("cycle of \"$ref\" through \"$id\" " + key);
        auto defs = definitions_.find(key);
        if (defs == definitions_.end() || defs->second.empty())
            Fail("\"$ref\" " + key + " does not resolve to any \"$id\"");
        if (defs->second.size() > 1) Fail("\"$id\" " + key + " is defined more than once");
        Scope scope(*this, " -> $id " + key);
        return Materialize(*defs->second.front(), expected);
    }
    if (auto id = node.find("$id"); id != node.end()) {
        std::string key = IdKey(*id);
        if (key.empty()) Fail("\"$id\" must be a string or an integer");
        if (auto made = made_.find(key); made != made_.end()) {
            // The definition was already built through an earlier reference; the node's address
            // tells this from a second definition with the same id.
            if (madeFrom_[key] == &node) return made->second;
            Fail("\"$id\" " + key + " is defined more than once");
        }
        if (definitions_[key].size() > 1) Fail("\"$id\" " + key + " is defined more than once");
    }
    return Materialize(node, expected);
}

ReadContext::Shared ReadContext::Materialize(const Json& node, const ClassInfo& expected) {
    if (node.contains("$ref")) Fail("a \"$ref\" object must have no other keys");
    const ClassInfo* info = &expected;
    bool typed = false;
    if (auto type = node.find("$type"); type != node.end()) {
        typed = true;
        if (!type->is_string()) Fail("\"$type\" must be a string");
        std::string name = type->get<std::string>();
        info = FindClass(name);
        if (!info) Fail("unknown \"$type\" \"" + name + "\"");
        if (!info->DerivesFrom(expected.type))
            Fail("\"$type\" \"" + name + "\" is not a " + expected.displayName());
    }
    if (!info->make) {
        if (!typed) Fail("missing \"$type\" for " + expected.displayName());
        Fail(info->displayName() + " is abstract");
    }
    std::string key;
    if (auto id = node.find("$id"); id != node.end()) key = IdKey(*id);
    if (!key.empty()) {
        if (inProgress_.count(key)) Fail("cycle of \"$ref\" through \"$id\" " + key);
        // Marked before the fields are read, since they may refer back to this id. `made_` gets
        // the object only when it is complete.
        inProgress_.insert(key);
    }
    Shared shared{info->make(), info};
    info->ReadFields(shared.object.get(), node, *this);
    if (!key.empty()) {
        inProgress_.erase(key);
        made_[key] = shared;
        madeFrom_[key] = &node;
    }
    return shared;
}

// ---------------------------------------------------------------------------------------------

void WriteContext::Fail(std::string_view problem) const {
    throw Error(std::string(problem));
}

// Counting returns null and only the visits matter. An object met twice has count 2: its first
// write carries an "$id", the second is just a "$ref" to it. One met once gets no id.
Json WriteContext::WriteShared(const void* object, const ClassInfo& info) {
    Seen& seen = seen_[object];
    if (counting_) {
        if (++seen.count > 1) {
            if (inProgress_.count(object))
                Fail("cycle of shared objects through a " + info.displayName());
            return nullptr;
        }
        inProgress_.insert(object);
        Json scratch = Json::object();
        info.WriteFields(object, scratch, *this);
        inProgress_.erase(object);
        return nullptr;
    }
    if (seen.written) return Json{{"$ref", seen.id}};
    seen.written = true;
    Json out = Json::object();
    // An unregistered class is written without "$type", so a reader has to expect that very class.
    if (std::string name = info.name(); !name.empty()) out["$type"] = name;
    if (seen.count > 1) {
        seen.id = nextId_++;
        out["$id"] = seen.id;
    }
    info.WriteFields(object, out, *this);
    return out;
}

}  // namespace engine::serialize
