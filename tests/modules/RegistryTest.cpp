// The registry's table against the field registry: every name it lists stands for its class
// alone, reads back by "$type" and writes the same fields again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/serialize/Serialize.h"
#include "modules/ExperienceInfo.h"
#include "modules/Registry.h"

using namespace velmora;
namespace s = engine::serialize;
using s::Json;

namespace {

std::vector<RegisteredType> EveryRegisteredType() {
    std::vector<RegisteredType> all;
    for (const ModuleKind& kind : ModuleKinds()) {
        all.push_back(kind.module);
        if (kind.parts) {
            for (const RegisteredType& part : kind.parts())
                all.push_back(part);
        }
    }
    return all;
}

// The class a holder of this class declares: the end of its first-base chain.
const s::ClassInfo& RootOf(const s::ClassInfo& info) {
    const s::ClassInfo* at = &info;
    while (!at->bases.empty())
        at = &at->bases.front().info();
    return *at;
}

Json WriteObject(const void* object, const s::ClassInfo& info) {
    s::WriteContext ctx;
    (void)ctx.WriteShared(object, info);
    ctx.BeginFinalPass();
    return ctx.WriteShared(object, info);
}

// Reads `j` where the class's root is expected and writes the object again.
Json ReadAndWrite(const Json& j, const s::ClassInfo& expected, const s::ClassInfo*& made) {
    std::shared_ptr<void> object;
    made = nullptr;
    engine::Result<void> r = s::ReadDynamic(j, RootOf(expected), object, made);
    EXPECT_TRUE(r) << r.error();
    if (!r || !made) return nullptr;
    return WriteObject(object.get(), *made);
}

std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

}  // namespace

TEST(Registry, EveryListedClassReadsBackByItsTypeName) {
    RegisterModuleTypes();
    for (const RegisteredType& type : EveryRegisteredType()) {
        const std::string name(type.name);
        SCOPED_TRACE(name);
        // True only when the name is this class's and the class has no other name.
        EXPECT_TRUE(type.registerAs(name));
        const s::ClassInfo* info = s::FindClass(name);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->name(), name);
        if (!info->make) continue;  // an abstract base: never read on its own

        const s::ClassInfo* made = nullptr;
        Json first = ReadAndWrite({{"$type", name}}, *info, made);
        EXPECT_EQ(made, info);
        std::vector<std::string> keys{"$type"};
        for (const s::ClassInfo::Field& f : info->fields)
            keys.push_back(f.name);
        EXPECT_EQ(Keys(first), keys) << first.dump();
        EXPECT_EQ(first.value("$type", ""), name);

        Json second = ReadAndWrite(first, *info, made);
        EXPECT_EQ(made, info);
        EXPECT_EQ(second, first);
    }
}

TEST(Registry, EveryKindIsAModuleOfTheDescriptor) {
    RegisterModuleTypes();
    for (const ModuleKind& kind : ModuleKinds()) {
        const std::string name(kind.module.name);
        SCOPED_TRACE(name);
        ExperienceInfo info;
        engine::Result<void> r = s::Read(Json{{"modules", {{{"$type", name}}}}}, info);
        ASSERT_TRUE(r) << r.error();
        ASSERT_EQ(info.modules.size(), 1u);
        ASSERT_TRUE(info.modules[0]);
        const s::ClassInfo* made = s::FindClass(typeid(*info.modules[0]));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->name(), name);

        Json written;
        ASSERT_TRUE(s::Write(info, written));
        ExperienceInfo again;
        r = s::Read(written, again);
        ASSERT_TRUE(r) << r.error();
        Json rewritten;
        ASSERT_TRUE(s::Write(again, rewritten));
        EXPECT_EQ(rewritten, written);
        EXPECT_EQ(written["modules"][0].value("$type", ""), name);
    }
}
