#pragma once
// The field registry's core: per-class field lists, the name registry for "$type", and the
// read/write contexts that carry shared-object ids and the error path. Most code only needs
// engine/serialize/Serialize.h; this header is for codecs and loaders that extend the registry.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine::serialize {

using Json = nlohmann::ordered_json;

class ReadContext;
class WriteContext;

// Thrown inside a read or write only; Read/Write turn it into a Result, so it never leaves
// the registry.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Everything the registry knows about one class. Built once per class from its static
// `Fields(FieldList<T>&)`, on first use.
class ClassInfo {
  public:
    struct Field {
        std::string name;
        std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
        std::function<Json(const void* object, WriteContext& ctx)> write;
    };
    struct BaseLink {
        const ClassInfo& (*info)();
        void* (*upcast)(void*);
    };

    std::type_index type = typeid(void);
    std::string typeName;                       // the C++ name, for messages only
    std::vector<Field> fields;                  // base-class fields first, then declaration order
    std::vector<BaseLink> bases;                // direct bases declared with FieldList::Base
    std::shared_ptr<void> (*make)() = nullptr;  // null for abstract classes

    // Registered "$type" name, or empty.
    [[nodiscard]] std::string name() const;
    // Name for messages: the registered name when there is one.
    [[nodiscard]] std::string displayName() const;
    // `object` points to an instance of this class; returns it as `target`, or null when
    // `target` is neither this class nor one of its declared bases.
    [[nodiscard]] void* Upcast(void* object, std::type_index target) const;
    [[nodiscard]] bool DerivesFrom(std::type_index target) const;

    // Reads every field present in `value` (an object) into `object`; absent and null fields
    // keep what the object holds (its class defaults when freshly made).
    void ReadFields(void* object, const Json& value, ReadContext& ctx) const;
    void WriteFields(const void* object, Json& out, WriteContext& ctx) const;
};

template <class T>
class FieldList;

// A class takes part when it declares `static void Fields(engine::serialize::FieldList<T>&)`.
template <class T>
concept HasFields = requires(FieldList<T>& f) {
    T::Fields(f);
};

template <class T>
const ClassInfo& ClassOf();

// Registry of "$type" names. Registering the same name for the same class twice is harmless;
// registering a taken name for another class fails and returns false.
bool RegisterClass(const ClassInfo& info, std::string name);
const ClassInfo* FindClass(std::string_view name);
const ClassInfo* FindClass(std::type_index type);

template <HasFields T>
bool RegisterType(std::string name) {
    return RegisterClass(ClassOf<T>(), std::move(name));
}

// Resolves {"$asset": name} references to loaded assets; returns null when there is none of
// that type. Set by the bundle loader.
using AssetResolver = std::function<std::shared_ptr<void>(std::string_view name, std::type_index)>;
// Names the asset a pointer refers to, for writing; returns empty when it has no name.
using AssetNamer = std::function<std::string(const void* asset, std::type_index)>;

// State of one read: the error path, shared objects by "$id", and hooks.
class ReadContext {
  public:
    explicit ReadContext(const Json& root, int maxDepth = 128);

    AssetResolver assets;
    // Resolves {"$ref": id} to an object that is not a shared field object (the objects and
    // components of a template): returns it as engine::Object*, or null when the id names none.
    std::function<void*(const Json& ref)> objectRefs;

    [[noreturn]] void Fail(std::string_view problem) const;
    [[nodiscard]] std::string path() const;

    // Keeps the error path and the nesting depth in step with the walk.
    class Scope {
      public:
        Scope(ReadContext& ctx, std::string segment);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ReadContext& ctx_;
    };

    // Shared objects ("$id" / "$ref"). `node` is the JSON object that defines or references
    // the object; returns the most-derived object and its class.
    struct Shared {
        std::shared_ptr<void> object;
        const ClassInfo* info = nullptr;
    };
    Shared ReadShared(const Json& node, const ClassInfo& expected);
    // Fails when some {"$ref": id} in the document names no "$id".
    void CheckAllRefsResolve() const;

  private:
    Shared Materialize(const Json& node, const ClassInfo& expected);
    static std::string IdKey(const Json& id);

    std::vector<std::string> path_;
    int maxDepth_;
    std::unordered_map<std::string, std::vector<const Json*>> definitions_;
    std::vector<std::string> refs_;
    std::unordered_map<std::string, Shared> made_;
    std::unordered_map<std::string, const Json*> madeFrom_;
    std::set<std::string> inProgress_;
};

// State of one write: two passes, the first counts how often each shared object occurs so
// the second writes "$id" only on objects referenced more than once.
class WriteContext {
  public:
    AssetNamer assetNames;

    [[noreturn]] void Fail(std::string_view problem) const;
    [[nodiscard]] bool counting() const { return counting_; }

    // Writes a shared object given its most-derived address and class.
    Json WriteShared(const void* object, const ClassInfo& info);

    void BeginFinalPass() { counting_ = false; }

  private:
    struct Seen {
        int count = 0;
        int id = 0;
        bool written = false;
    };
    bool counting_ = true;
    std::map<const void*, Seen> seen_;
    std::set<const void*> inProgress_;
    int nextId_ = 1;
};

// Builder handed to `T::Fields`. Usage:
//   static void Fields(FieldList<Kind>& f) { f.Base<Module>()("speed", &Kind::speed); }
template <class T>
class FieldList {
  public:
    explicit FieldList(ClassInfo& info) : info_(info) {}

    // Declares B as a base: its fields come first; "$type" reads accept T where B is expected.
    template <class B>
    FieldList& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const ClassInfo& base = ClassOf<B>();
        for (const ClassInfo::Field& f : base.fields) {
            ClassInfo::Field copy;
            copy.name = f.name;
            copy.read = [r = f.read](void* o, const Json& v, ReadContext& c) {
                r(static_cast<B*>(static_cast<T*>(o)), v, c);
            };
            copy.write = [w = f.write](const void* o, WriteContext& c) {
                return w(static_cast<const B*>(static_cast<const T*>(o)), c);
            };
            info_.fields.push_back(std::move(copy));
        }
        info_.bases.push_back(
            {&ClassOf<B>, [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
        return *this;
    }

    template <class M>
    FieldList& operator()(std::string name, M T::*member);

  private:
    ClassInfo& info_;
};

template <class T>
const ClassInfo& ClassOf() {
    static const ClassInfo info = [] {
        ClassInfo ci;
        ci.type = typeid(T);
        ci.typeName = typeid(T).name();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            ci.make = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
        }
        FieldList<T> list(ci);
        T::Fields(list);
        return ci;
    }();
    return info;
}

}  // namespace engine::serialize
