#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::Fail;
using engine::Ok;
using engine::Result;

namespace {

Result<int> Half(int n) {
    if (n % 2 != 0) return Fail(std::to_string(n) + " is odd");
    return n / 2;
}

// Passes a failure on unchanged, or with context.
Result<std::string> Describe(int n, bool withContext) {
    auto half = Half(n);
    if (!half) return withContext ? Fail("halving: " + half.error()) : half.failure();
    return "half is " + std::to_string(*half);
}

Result<void> Check(int n) {
    if (auto r = Half(n); !r) return r.failure();
    return Ok();
}

struct Base {
    virtual ~Base() = default;
    virtual int id() const { return 1; }
};
struct Derived : Base {
    int id() const override { return 2; }
};

}  // namespace

TEST(Result, CarriesTheValueOrTheReasonAcrossTypes) {
    struct Case {
        int n;
        bool withContext;
        bool ok;
        std::string text;  // the value, or the reason
    };
    for (const Case& c : {Case{4, false, true, "half is 2"}, Case{3, false, false, "3 is odd"},
                          Case{3, true, false, "halving: 3 is odd"}}) {
        Result<std::string> r = Describe(c.n, c.withContext);
        EXPECT_EQ(r.ok(), c.ok) << c.n;
        EXPECT_EQ(static_cast<bool>(r), c.ok) << c.n;
        EXPECT_EQ(c.ok ? *r : r.error(), c.text) << c.n;
        if (c.ok) {
            EXPECT_EQ(r.error(), "") << "a success has no reason";
        }
        EXPECT_EQ(Check(c.n).ok(), c.ok) << c.n;
        EXPECT_EQ(Check(c.n).error(), c.ok ? "" : std::to_string(c.n) + " is odd");
    }
}

TEST(Result, AStringValueIsNeverTakenForAReason) {
    Result<std::string> empty = std::string();
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(*empty, "");
    Result<std::string> failed = Fail("");  // a failure without words is still a failure
    EXPECT_FALSE(failed.ok());
    Result<void> voidFailed = Fail("");
    EXPECT_FALSE(voidFailed.ok());
}

TEST(Result, HoldsMoveOnlyAndConvertedValues) {
    Result<std::unique_ptr<Base>> made = std::make_unique<Derived>();
    ASSERT_TRUE(made);
    EXPECT_EQ((*made)->id(), 2);
    std::unique_ptr<Base> taken = std::move(made).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->id(), 2);

    Result<std::vector<int>> list = std::vector<int>{1, 2, 3};
    EXPECT_EQ(list->size(), 3u);
    list->push_back(4);
    EXPECT_EQ(list.value().back(), 4);

    // A null pointer is not a value by accident: `return nullptr` does not compile.
    static_assert(!std::is_constructible_v<Result<std::shared_ptr<int>>, std::nullptr_t>);
    static_assert(!std::is_convertible_v<std::string, Result<void>>);
    Result<std::shared_ptr<int>> null = std::shared_ptr<int>{};
    EXPECT_TRUE(null.ok());
    EXPECT_EQ(*null, nullptr);
}

TEST(Result, AskingTheWrongSideIsAnError) {
    Result<int> failed = Fail("no number");
    try {
        (void)failed.value();
        ADD_FAILURE() << "value() of a failure returned";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("no number"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)*failed, std::logic_error);
    EXPECT_THROW((void)Result<int>(5).failure(), std::logic_error);
    EXPECT_THROW((void)Ok().failure(), std::logic_error);
}
