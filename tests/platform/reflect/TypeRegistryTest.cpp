/*
 * Checks how types are found by qualified name, by simple name and by C++ type, and how the
 * registry lists them. The registry is reached through static calls and shared by the tests, so a
 * type made known in one test stays known in the next. Types enter it through registration at
 * start-up or, like the container types, when TypeOf first names them. The last test has a type of
 * its own, used by no other test, so that several threads can race for it.
 */
#include <algorithm>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "tests/platform/reflect/ReflectTestTypes.h"

#include <gtest/gtest.h>

namespace {

using Engine::TypeInfo;
using Engine::TypeOf;
using Engine::TypeRegistry;

TEST(TypeRegistryTest, FindsTypesByQualifiedOrSimpleName) {
    struct Case {
        const char* name;
        const TypeInfo* expected;
    };
    // Filling the table calls TypeOf for each row before the first lookup runs. The two container
    // rows depend on this, since their names are known only once the types exist.
    const Case cases[] = {
        {"ReflectTest::EstateRecord", &TypeOf<ReflectTest::EstateRecord>()},
        {"EstateRecord", &TypeOf<ReflectTest::EstateRecord>()},
        {"::ReflectTest::EstateRecord", &TypeOf<ReflectTest::EstateRecord>()},
        {"ReflectTest::NodeType", &TypeOf<ReflectTest::NodeType>()},
        {"Rank", &TypeOf<ReflectTest::Rank>()},
        {"std::int32_t", &TypeOf<int>()},
        {"int32_t", &TypeOf<int>()},
        {"std::uint8_t", &TypeOf<unsigned char>()},
        {"bool", &TypeOf<bool>()},
        {"double", &TypeOf<double>()},
        {"std::string", &TypeOf<std::string>()},
        {"string", &TypeOf<std::string>()},
        // Container types are known under their spelled-out names once they exist.
        {"std::vector<std::int32_t>", &TypeOf<std::vector<int>>()},
        {"std::map<std::string, ReflectTest::Rank>", &TypeOf<std::map<std::string, ReflectTest::Rank>>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypeRegistry::Find(c.name), c.expected);
    }
}

// Matching is exact: case, a trailing space, a bare prefix such as "Estate" and a cut-off
// namespace such as "Test::EstateRecord" all fail. A namespace alone is no type, and a miss gives
// null instead of throwing.
TEST(TypeRegistryTest, UnknownNamesGiveNull) {
    const char* names[] = {"",
                           "::",
                           "Nope",
                           "ReflectTest::Nope",
                           "estaterecord",
                           "ESTATERECORD",
                           "ReflectTest::EstateRecord ",
                           "Estate",
                           "ReflectTest",
                           "Test::EstateRecord"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TypeRegistry::Find(name), nullptr);
    }
}

TEST(TypeRegistryTest, SharedSimpleNameIsAmbiguousWhileQualifiedNamesStillWork) {
    const TypeInfo& alpha = TypeOf<ReflectTest::Alpha::Marker>();
    const TypeInfo& beta = TypeOf<ReflectTest::Beta::Marker>();
    EXPECT_EQ(alpha.Name(), "Marker");
    EXPECT_EQ(beta.Name(), "Marker");
    // An ambiguous simple name gives null, so the answer does not depend on which Marker was
    // registered first.
    EXPECT_EQ(TypeRegistry::Find("Marker"), nullptr);
    EXPECT_EQ(TypeRegistry::Find("ReflectTest::Alpha::Marker"), &alpha);
    EXPECT_EQ(TypeRegistry::Find("ReflectTest::Beta::Marker"), &beta);
}

TEST(TypeRegistryTest, TypedLookupGivesTheSameTypeAsNameAndCppTypeLookup) {
    const TypeInfo& estate = TypeRegistry::Find<ReflectTest::EstateRecord>();
    // const is dropped before the lookup, so the const and the plain type share one description.
    EXPECT_EQ(&estate, &TypeOf<const ReflectTest::EstateRecord>());
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(ReflectTest::EstateRecord))), &estate);
    EXPECT_EQ(estate.Name(), "EstateRecord");
    EXPECT_EQ(estate.QualifiedName(), "ReflectTest::EstateRecord");
}

// StartUpOnly is defined and registered in another file and never named by any code: only the
// start-up registration can have made it known.
TEST(TypeRegistryTest, TypeRegisteredInAnotherFileIsFoundByNameWithoutBeingUsed) {
    const TypeInfo* type = TypeRegistry::Find("StartUpOnly");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, TypeRegistry::Find("ReflectTest::StartUpOnly"));
    EXPECT_EQ(type->Kind(), Engine::TypeKind::Class);

    Engine::Value object = type->Create();
    // The reference reads from object and does not keep it alive, so object must outlive it.
    Engine::ValueRef ref(object);
    EXPECT_EQ(ref.Field("code").As<const int>(), 42);
    EXPECT_EQ(ref.Field("label").As<const std::string>(), "start-up");
}

TEST(TypeRegistryTest, AllListsEveryKnownTypeOnceInNameOrder) {
    const std::vector<const TypeInfo*> all = TypeRegistry::All();
    // is_sorted accepts equal neighbours, so order alone would not reveal a type listed twice; the
    // counts below check that for four sample types.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const TypeInfo* left, const TypeInfo* right) {
        return left->QualifiedName() < right->QualifiedName();
    }));
    for (const TypeInfo* expected :
         {&TypeOf<ReflectTest::EstateRecord>(), &TypeOf<ReflectTest::Alpha::Marker>(),
          &TypeOf<ReflectTest::Beta::Marker>(), &TypeOf<float>()}) {
        SCOPED_TRACE(expected->QualifiedName());
        EXPECT_EQ(std::count(all.begin(), all.end(), expected), 1);
    }
}

// Touched for the first time by several threads at once: everyone must see the same, complete type.
struct FirstTouchedConcurrently {
    int a = 0;
    std::vector<std::string> b;
    std::map<int, double> c;
};
BOOST_DESCRIBE_STRUCT(FirstTouchedConcurrently, (), (a, b, c))

}  // namespace
// The registration stands at global scope, so the unnamed namespace is closed before it and opened
// again after it. The type's qualified name has no namespace prefix.
ENGINE_REFLECT(FirstTouchedConcurrently);

namespace {

TEST(TypeRegistryTest, ConcurrentFirstUseBuildsOneCompleteType) {
    constexpr int kThreads = 8;
    // The vectors get their full size up front. Each thread then writes only to its own index and
    // nothing reallocates, so the results need no lock.
    std::vector<const TypeInfo*> seen(kThreads);
    std::vector<std::size_t> fieldCounts(kThreads);
    std::vector<const TypeInfo*> byName(kThreads);
    {
        // The inner block ends the life of the threads: std::jthread joins in its destructor, so
        // the slots are all written before the checks below read them.
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // i is captured by value because the loop changes it while the threads run; the
            // vectors are captured by reference and outlive the threads.
            threads.emplace_back([&, i] {
                byName[i] = TypeRegistry::Find("FirstTouchedConcurrently");
                seen[i] = &TypeOf<FirstTouchedConcurrently>();
                fieldCounts[i] = seen[i]->Fields().size();
            });
        }
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(byName[i], seen[0]);
        // Fewer than three fields would mean that a thread saw the type before it was completely
        // built.
        EXPECT_EQ(fieldCounts[i], 3u);
    }
}

}  // namespace
