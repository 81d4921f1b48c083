/*
 * Checks that objects survive the way to JSON and back through the field lists their classes
 * declare, and that bad input is refused with a message naming the place. A small family of
 * document types supplies plain values, nested lists and shared pointers to polymorphic nodes, so
 * kinds travel as "$type" and shared objects as "$id" and "$ref". The names behind "$type" sit in
 * a registry common to all tests, which has to be filled before the first of them reads or writes
 * a node. Parsing text and reading values into objects are separate steps, each with its own
 * options and its own limit on depth.
 */
#include <gtest/gtest.h>

#include "engine/serialize/Serialize.h"

namespace s = engine::serialize;
using s::Json;

namespace {

// Travels as its number, so B is written as 1 and the text "B" is refused on reading.
enum class Mode : std::int32_t { A = 0, B = 1, C = 2 };

struct Label {
    // The defaults here are neither empty nor zero, so a field that kept its default can be told
    // from one that was cleared.
    std::string text = "untitled";
    float size = 1.5f;
    // Adding a field returns the list, which lets the calls be chained; their order is the order
    // in which the fields are written.
    static void Fields(s::FieldList<Label>& f) { f("text", &Label::text)("size", &Label::size); }
};

// The virtual destructor makes the class polymorphic, which the dynamic casts in the tests need.
// Node is never registered, so the expected message that would name it stops just before the name.
struct Node {
    virtual ~Node() = default;
    std::string tag;
    static void Fields(s::FieldList<Node>& f) { f("tag", &Node::tag); }
};

struct Leaf : Node {
    int count = 7;
    Mode mode = Mode::B;
    engine::Vector2 range{0.1f, 1};
    static void Fields(s::FieldList<Leaf>& f) {
        // Base puts Node's fields ahead of Leaf's own; without it the tag would be neither written
        // nor read.
        f.Base<Node>()("count", &Leaf::count)("mode", &Leaf::mode)("range", &Leaf::range);
    }
};

// Cannot be created because Run is pure, yet it is registered, so that a document naming it gets
// the message about an abstract class and not one about an unknown name.
struct AbstractNode : Node {
    virtual void Run() = 0;
    static void Fields(s::FieldList<AbstractNode>& f) { f.Base<Node>(); }
};

// Can hold other nodes in two ways, a list and a single pointer, which lets the tests build shared
// objects, cycles and deep chains.
struct Branch : AbstractNode {
    std::vector<std::shared_ptr<Node>> children;
    std::shared_ptr<Node> extra;
    void Run() override {}
    static void Fields(s::FieldList<Branch>& f) {
        f.Base<AbstractNode>()("children", &Branch::children)("extra", &Branch::extra);
    }
};

// Registered but unrelated to Node, for the case of a known name in a field that cannot hold it.
struct Other {
    virtual ~Other() = default;
    bool on = true;
    static void Fields(s::FieldList<Other>& f) { f("on", &Other::on); }
};

// The order of the fields matters to the tests: nodes come before root, so an object shared by
// both is met first in nodes.
struct Doc {
    std::string title = "doc";
    std::vector<Label> labels;
    std::vector<std::shared_ptr<Node>> nodes;
    std::shared_ptr<AbstractNode> root;
    static void Fields(s::FieldList<Doc>& f) {
        f("title", &Doc::title)("labels", &Doc::labels)("nodes", &Doc::nodes)("root", &Doc::root);
    }
};

struct Registered {
    Registered() {
        s::RegisterType<Leaf>("Leaf");
        s::RegisterType<Branch>("Branch");
        s::RegisterType<AbstractNode>("AbstractNode");
        s::RegisterType<Other>("Other");
    }
};
// Constructed during static initialisation, so the names are in place before the tests run.
const Registered registered;

// For literals known to be well formed, since the library's parse throws on bad text; tests of
// malformed input use ParseJson, which returns the problem.
Json Parse(const char* text) {
    return Json::parse(text);
}

}  // namespace

TEST(FieldRegistry, MissingAndNullFieldsKeepClassDefaults) {
    Doc doc;
    ASSERT_TRUE(s::Read(Parse(R"({"labels":[{"text":"a"},{"size":null},null]})"), doc));
    EXPECT_EQ(doc.title, "doc");
    // The null element still counts: it becomes a Label with its defaults and is not dropped from
    // the list.
    ASSERT_EQ(doc.labels.size(), 3u);
    EXPECT_EQ(doc.labels[0].text, "a");
    EXPECT_FLOAT_EQ(doc.labels[0].size, 1.5f);
    EXPECT_EQ(doc.labels[1].text, "untitled");
    EXPECT_EQ(doc.labels[2].text, "untitled");
}

TEST(FieldRegistry, WritesFieldsInDeclarationOrderBaseFirstWithType) {
    Doc doc;
    auto leaf = std::make_shared<Leaf>();
    leaf->tag = "t";
    doc.nodes.push_back(leaf);
    Json out;
    ASSERT_TRUE(s::Write(doc, out));
    // Compares text, so the order of keys is part of the check: "$type", then the base's tag, then
    // Leaf's own fields. 0.1f is not exactly 0.1 and shows its full value once widened to a
    // double.
    EXPECT_EQ(out.dump(),
              R"({"title":"doc","labels":[],"nodes":[{"$type":"Leaf","tag":"t","count":7,)"
              R"("mode":1,"range":{"x":0.10000000149011612,"y":1.0}}],"root":null})");
}

TEST(FieldRegistry, PolymorphicRoundTripKeepsKindsAndValues) {
    Doc doc;
    auto branch = std::make_shared<Branch>();
    auto leaf = std::make_shared<Leaf>();
    // These values all differ from Leaf's defaults of 7, B and (0.1, 1), so they can only come out
    // right if they were really read.
    leaf->count = -3;
    leaf->mode = Mode::C;
    leaf->range = {2, 3};
    branch->children.push_back(leaf);
    doc.root = branch;
    Json out;
    ASSERT_TRUE(s::Write(doc, out));
    Doc back;
    ASSERT_TRUE(s::Read(out, back));
    auto* b = dynamic_cast<Branch*>(back.root.get());
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->children.size(), 1u);
    auto* l = dynamic_cast<Leaf*>(b->children[0].get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->count, -3);
    EXPECT_EQ(l->mode, Mode::C);
    EXPECT_EQ(l->range, engine::Vector2(2, 3));
}

TEST(FieldRegistry, SharedObjectIsWrittenOnceAndReadBackAsOneObject) {
    Doc doc;
    auto shared = std::make_shared<Leaf>();
    auto branch = std::make_shared<Branch>();
    branch->children = {shared};
    branch->extra = shared;
    // The shared leaf sits at nodes[1] and, through the branch, twice more under root. Nodes are
    // written first, so the full object stands there and both later places hold references.
    doc.nodes = {std::make_shared<Leaf>(), shared};
    doc.root = branch;
    Json out;
    ASSERT_TRUE(s::Write(doc, out));
    // First occurrence in document order carries the id; the unshared leaf carries none.
    EXPECT_FALSE(out["nodes"][0].contains("$id"));
    EXPECT_EQ(out["nodes"][1]["$id"], 1);
    EXPECT_EQ(out["root"]["children"][0], Parse(R"({"$ref":1})"));
    EXPECT_EQ(out["root"]["extra"], Parse(R"({"$ref":1})"));

    Doc back;
    ASSERT_TRUE(s::Read(out, back));
    auto* b = dynamic_cast<Branch*>(back.root.get());
    ASSERT_NE(b, nullptr);
    // Compares addresses and not values: three pointers must lead to one object, while the first
    // leaf, equal in content, stays separate.
    EXPECT_EQ(back.nodes[1].get(), b->children[0].get());
    EXPECT_EQ(back.nodes[1].get(), b->extra.get());
    EXPECT_NE(back.nodes[0].get(), back.nodes[1].get());
}

// The reference stands before the object it names, so it cannot be settled at the moment it is
// met; ids may also be strings.
TEST(FieldRegistry, ForwardReferencesAndStringIdsResolve) {
    Doc doc;
    ASSERT_TRUE(
        s::Read(Parse(R"({"nodes":[{"$ref":"x"},{"$type":"Leaf","$id":"x","count":2}]})"), doc));
    ASSERT_EQ(doc.nodes.size(), 2u);
    EXPECT_EQ(doc.nodes[0].get(), doc.nodes[1].get());
    EXPECT_EQ(static_cast<Leaf*>(doc.nodes[0].get())->count, 2);
}

TEST(FieldRegistry, MissingTypeMakesTheDeclaredConcreteClass) {
    // The field is declared as a Leaf, which can be created, so the reader needs no "$type". A
    // field declared as an abstract class has no such fallback and fails without one.
    struct Holder {
        std::shared_ptr<Leaf> leaf;
        static void Fields(s::FieldList<Holder>& f) { f("leaf", &Holder::leaf); }
    };
    Holder h;
    ASSERT_TRUE(s::Read(Parse(R"({"leaf":{"count":4}})"), h));
    ASSERT_NE(h.leaf, nullptr);
    EXPECT_EQ(h.leaf->count, 4);
}

TEST(FieldRegistry, BadDocumentsFailNamingPathAndProblem) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Some limits behind the cases: 3000000000 is above the largest int, 2147483647, and 1e300
    // fits a double but not a float. The id defined twice is reported at nodes[0], where the
    // reference to it stands.
    const Case cases[] = {
        {R"({"nodes":[{"$type":"Nope"}]})", R"(nodes[0]: unknown "$type" "Nope")"},
        {R"({"root":{"$type":"Leaf"}})", R"(root: "$type" "Leaf" is not a AbstractNode)"},
        {R"({"nodes":[{"$type":"Other"}]})", R"(nodes[0]: "$type" "Other" is not a )"},
        {R"({"root":{"tag":"x"}})", R"(root: missing "$type" for AbstractNode)"},
        {R"({"root":{"$type":"AbstractNode"}})", R"(root: AbstractNode is abstract)"},
        {R"({"nodes":[{"$ref":9}]})", R"(nodes[0]: "$ref" 9 does not resolve to any "$id")"},
        {R"({"nodes":[{"$ref":1,"tag":"x"}]})", R"(nodes[0]: a "$ref" object must have no)"},
        {R"({"nodes":[{"$ref":true}]})", R"(nodes[0]: "$ref" must be a string or an integer)"},
        {R"({"nodes":[{"$ref":1},{"$type":"Leaf","$id":1},{"$type":"Leaf","$id":1}]})",
         R"(nodes[0]: "$id" 1 is defined more than once)"},
        {R"({"title":3})", R"(title: expected a string)"},
        {R"({"labels":{"text":"a"}})", R"(labels: expected an array)"},
        {R"({"labels":[{"size":"big"}]})", R"(labels[0].size: expected a number)"},
        {R"({"labels":[{"size":1e300}]})", R"(labels[0].size: number out of range)"},
        {R"({"nodes":[{"$type":"Leaf","count":1.5}]})", R"(nodes[0].count: expected an integer)"},
        {R"({"nodes":[{"$type":"Leaf","count":3000000000}]})",
         R"(nodes[0].count: integer out of range)"},
        {R"({"nodes":[{"$type":"Leaf","mode":"B"}]})", R"(nodes[0].mode: expected an integer)"},
        {R"({"nodes":[{"$type":"Leaf","range":[1,2]}]})", R"(nodes[0].range: expected an object)"},
        {R"([1])", R"((root): expected an object)"},
    };
    for (const Case& c : cases) {
        Doc doc;
        // Neither the default nor a value from the documents, so both a partial write and a reset
        // would be noticed.
        doc.title = "kept";
        engine::Result<void> r = s::Read(Parse(c.json), doc);
        ASSERT_FALSE(r) << c.json;
        // A search from the end that may only match at position 0 tests for a prefix, so the tail
        // of a message can change without breaking the case.
        EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << c.json << " gave " << r.error();
        EXPECT_EQ(doc.title, "kept") << "output untouched on failure";
    }
}

TEST(FieldRegistry, CyclesOfRefsAreRejected) {
    // Nodes are held by shared pointers, and a ring of those would never be freed, so reading has
    // to refuse it however it is entered.
    const char* cycles[] = {
        // An object that contains a reference to itself.
        R"({"root":{"$type":"Branch","$id":1,"children":[{"$ref":1}]}})",
        // Two objects that contain each other.
        R"({"root":{"$type":"Branch","$id":1,"extra":{"$ref":2}},
            "nodes":[{"$type":"Branch","$id":2,"extra":{"$ref":1}}]})",
        // Reached first through a reference.
        R"({"nodes":[{"$ref":2}],
            "root":{"$type":"Branch","$id":1,"extra":{"$type":"Branch","$id":2,"extra":{"$ref":1}}}})",
    };
    for (const char* text : cycles) {
        Doc doc;
        engine::Result<void> r = s::Read(Parse(text), doc);
        ASSERT_FALSE(r) << text;
        EXPECT_NE(r.error().find("cycle of \"$ref\""), std::string::npos) << r.error();
    }
}

TEST(FieldRegistry, WritingACycleFails) {
    auto a = std::make_shared<Branch>();
    auto b = std::make_shared<Branch>();
    // The two branches now own each other, so following the pointers from root would never come to
    // an end.
    a->extra = b;
    b->extra = a;
    Doc doc;
    doc.root = a;
    Json out;
    engine::Result<void> r = s::Write(doc, out);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().find("cycle"), std::string::npos);
    b->extra.reset();  // break the cycle so the test does not leak
}

TEST(FieldRegistry, DeepNestingIsRefusedNotRecursedInto) {
    // The brackets are never closed, so the text is malformed as well; the message must still be
    // about depth, which shows that the limit stops the parser before it reaches the end.
    std::string deep(100000, '[');
    Json j;
    engine::Result<void> parsed = s::ParseJson(deep, j);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find("nested deeper"), std::string::npos);

    // A legal but deep chain of objects stops at the read depth limit.
    Json inner = nullptr;
    // Wraps from the inside out, starting at null, and ends with 200 branches in one chain, far
    // beyond the limit of 64 set below.
    for (int i = 0; i < 200; ++i)
        inner = Json{{"$type", "Branch"}, {"extra", inner}};
    Json chain = {{"root", inner}};
    Doc doc;
    s::ReadOptions shallow;
    shallow.maxDepth = 64;
    engine::Result<void> r = s::Read(chain, doc, shallow);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().find("nested too deeply"), std::string::npos) << r.error();
}

// Parser failures of every kind, a number beyond a double included, come back as one line;
// keys given twice are refused on request, naming where.
TEST(FieldRegistry, ParseJsonNamesOverflowsAndKeysGivenTwice) {
    for (const char* text : {"[1e999]", R"({"a":-1E+400})", "{\"a\":"}) {
        Json j;
        engine::Result<void> r;
        // The library reports errors by throwing; ParseJson has to turn that into a returned
        // message, without the library's bracketed prefix.
        ASSERT_NO_THROW(r = s::ParseJson(text, j)) << text;
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().rfind("not valid JSON (", 0), 0u) << r.error();
        EXPECT_EQ(r.error().find("[json.exception"), std::string::npos) << r.error();
    }
    Json overflow;
    EXPECT_EQ(s::ParseJson("[1e999]", overflow).error(),
              "not valid JSON (number overflow parsing '1e999')");

    struct Case {
        const char* text;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {R"({"a":1,"a":2})", R"(key "a" appears twice)"},
        {R"({"a":[{"b":1},{"b":1,"b":2}]})", R"(a[1]: key "b" appears twice)"},
        {R"({"a":[[1,{"z":1}],{"x":{"y":0,"y":{}}}]})", R"(a[1].x: key "y" appears twice)"},
        {R"({"k\n":1,"k\n":2})", R"(key "k\n" appears twice)"},
        {R"([{"k":1},{"k":1}])", ""},
        {R"({"a":{"k":1},"b":{"k":1},"c":[{"k":1}]})", ""},
    };
    for (const Case& c : cases) {
        Json lenient;
        EXPECT_TRUE(s::ParseJson(c.text, lenient)) << c.text;  // the default keeps the last
        // None of the texts parses to this string, so it reveals whether a refused parse wrote to
        // its output.
        Json j = "untouched";
        engine::Result<void> r =
            s::ParseJson(c.text, j, s::ParseOptions{.refuseDuplicateKeys = true});
        // A successful result has an empty error, so one comparison serves accepted and refused
        // texts alike. Equal keys are a fault only within one object; siblings may repeat them.
        EXPECT_EQ(r.error(), c.error) << c.text;
        EXPECT_EQ(j, r ? lenient : Json("untouched")) << c.text;
    }
}

TEST(FieldRegistry, StrictRefCheckFindsRefsOutsidePointerFields) {
    // "extra" is not a field of Label, so the plain read passes over it and never sees the
    // reference. The strict option has to look through the whole document to find it.
    Json j = Parse(R"({"labels":[{"text":"a","extra":{"$ref":5}}]})");
    Doc doc;
    EXPECT_TRUE(s::Read(j, doc));
    s::ReadOptions strict;
    strict.requireAllRefsResolve = true;
    engine::Result<void> r = s::Read(j, doc, strict);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().find("\"$ref\" 5 does not resolve"), std::string::npos);
}

TEST(FieldRegistry, NameRegistryKeepsOneNamePerClass) {
    // Repeating a registration with the same class and name is accepted; a second name for a
    // class, or a name already taken by another class, is refused.
    EXPECT_TRUE(s::RegisterType<Leaf>("Leaf"));
    EXPECT_FALSE(s::RegisterType<Leaf>("LeafAgain"));
    EXPECT_FALSE(s::RegisterType<Other>("Leaf"));
    EXPECT_EQ(s::FindClass("Leaf"), &s::ClassOf<Leaf>());
    // The refused attempt must not have left its name behind.
    EXPECT_EQ(s::FindClass("LeafAgain"), nullptr);
}
