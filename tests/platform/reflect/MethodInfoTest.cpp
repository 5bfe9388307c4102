/*
 * Checks calls made through MethodInfo: a method is looked up by name on its TypeInfo, Invoke
 * compares the object and the type-erased arguments with the description, and the result comes
 * back in a Value. A mismatch raises ReflectError before the method runs, while an exception
 * thrown by the method itself reaches the caller unchanged. The tests share one EstateRecord, set
 * up afresh for each of them, whose Name shows whether a call took effect.
 */
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/reflect/MethodInfo.h"
#include "platform/reflect/TypeRegistry.h"
#include "tests/platform/reflect/ReflectTestTypes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Engine::MethodInfo;
using Engine::ParameterPassing;
using Engine::ReflectError;
using Engine::TypeOf;
using Engine::Value;
using Engine::ValueRef;
using ReflectTest::EstateRecord;
using ::testing::HasSubstr;

class MethodInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        estate.Buy = 100;
        estate.Idx = 4;
        estate.Name = "Seoul";
    }

    // Works only for names with a single overload: FindMethod gives null for an unknown name and
    // throws for an overloaded one such as Add.
    static const MethodInfo& Method(const char* name) {
        const MethodInfo* method = TypeOf<EstateRecord>().FindMethod(name);
        EXPECT_NE(method, nullptr) << name;
        return *method;
    }

    EstateRecord estate;
};

TEST_F(MethodInfoTest, InvokesAMethodFoundByNameWithTypeErasedArguments) {
    const MethodInfo& toll = Method("Toll");
    ASSERT_EQ(toll.ParameterCount(), 2u);
    EXPECT_EQ(&toll.Parameters()[0].Type(), &TypeOf<int>());
    EXPECT_EQ(&toll.Parameters()[1].Type(), &TypeOf<bool>());
    EXPECT_EQ(toll.Parameters()[0].Passing(), ParameterPassing::ByValue);
    EXPECT_EQ(toll.ReturnType(), &TypeOf<int>());
    EXPECT_TRUE(toll.IsConst());

    // Plain variables can be listed as arguments directly, and each is seen with its exact type,
    // here int and bool. Three houses give 60 when doubled and 30 when not.
    int houses = 3;
    bool doubled = true;
    EXPECT_EQ(toll.Invoke(estate, {houses, doubled}).As<int>(), 60);
    const Value three = Value::From(3);
    const Value no = Value::From(false);
    EXPECT_EQ(toll.Invoke(estate, {three, no}).As<int>(), 30);

    // A method returning void gives an empty Value, matching its null ReturnType.
    EXPECT_FALSE(Method("Rename").Invoke(estate, {Value::From(std::string("Busan"))}).HasValue());
    EXPECT_EQ(estate.Name, "Busan");
    EXPECT_EQ(Method("Rename").ReturnType(), nullptr);
    EXPECT_EQ(Method("Rename").Parameters()[0].Passing(), ParameterPassing::ByConstReference);
}

TEST_F(MethodInfoTest, WrongArgumentCountOrTypesAreRefusedBeforeTheCall) {
    const MethodInfo& toll = Method("Toll");
    int houses = 3;
    bool doubled = true;
    // Both wide and real hold 3, which an ordinary call would convert to int. They are refused
    // because Invoke matches types exactly.
    std::int64_t wide = 3;
    double real = 3.0;
    std::string text = "3";
    EXPECT_THROW(toll.Invoke(estate, {houses}), ReflectError);
    EXPECT_THROW(toll.Invoke(estate, {houses, doubled, doubled}), ReflectError);
    EXPECT_THROW(toll.Invoke(estate, {}), ReflectError);

    struct Case {
        const char* label;
        ValueRef first;
        ValueRef second;
    };
    // Apart from the int-for-bool row the second argument is correct, so the first one alone must
    // cause the refusal.
    const Case cases[] = {{"64-bit integer", wide, doubled},
                          {"double", real, doubled},
                          {"text", text, doubled},
                          {"int for bool", houses, houses},
                          {"empty", ValueRef(), doubled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(toll.Invoke(estate, {c.first, c.second}), ReflectError);
    }
    // The exception is caught by hand so its text can be checked. The message counts arguments
    // from 1, so the text at index 1 is reported as argument 2.
    try {
        toll.Invoke(estate, {houses, text});
        FAIL() << "a text argument for a bool parameter was accepted";
    } catch (const ReflectError& error) {
        EXPECT_THAT(error.what(), HasSubstr("argument 2"));
        EXPECT_THAT(error.what(), HasSubstr("Toll"));
    }
    // Nothing ran: a refused call has no side effects.
    EXPECT_THROW(Method("Rename").Invoke(estate, {houses}), ReflectError);
    EXPECT_EQ(estate.Name, "Seoul");
}

TEST_F(MethodInfoTest, ReferenceParametersNeedWritableArguments) {
    int counter = 10;
    // The argument refers to the caller's variable, so the method's write is visible in counter
    // after the call.
    Method("CountVisit").Invoke(estate, {counter});
    EXPECT_EQ(counter, 14);

    // Neither a const variable nor a temporary Value may be bound to a non-const reference
    // parameter.
    const int fixed = 10;
    EXPECT_THROW(Method("CountVisit").Invoke(estate, {fixed}), ReflectError);
    EXPECT_THROW(Method("CountVisit").Invoke(estate, {Value::From(10)}), ReflectError);

    // An ordinary variable is accepted for an rvalue reference parameter, and the method may move
    // from it, so next is not examined after the call.
    std::string next = "Jeju";
    EXPECT_EQ(Method("TakeName").Parameters()[0].Passing(), ParameterPassing::ByRvalueReference);
    EXPECT_EQ(Method("TakeName").Invoke(estate, {next}).As<std::string>(), "Seoul");
    EXPECT_EQ(estate.Name, "Jeju");
}

TEST_F(MethodInfoTest, ObjectMustMatchAndBeWritableForNonConstMethods) {
    // Only the alias is const. Toll is a const method and runs through it, while Rename is refused
    // though estate itself is writable.
    const EstateRecord& readOnly = estate;
    int houses = 1;
    bool doubled = false;
    EXPECT_EQ(Method("Toll").Invoke(readOnly, {houses, doubled}).As<int>(), 10);
    std::string name = "Busan";
    EXPECT_THROW(Method("Rename").Invoke(readOnly, {name}), ReflectError);
    EXPECT_EQ(estate.Name, "Seoul");

    ReflectTest::Square square;
    EXPECT_THROW(Method("Toll").Invoke(square, {houses, doubled}), ReflectError);
    // An empty reference is refused for a method that needs an object, unlike the static call
    // below.
    EXPECT_THROW(Method("Toll").Invoke(ValueRef(), {houses, doubled}), ReflectError);

    // A static method takes no object.
    const MethodInfo& twice = Method("Twice");
    EXPECT_TRUE(twice.IsStatic());
    int value = 21;
    EXPECT_EQ(twice.Invoke(ValueRef(), {value}).As<int>(), 42);
}

TEST_F(MethodInfoTest, UnknownNamesGiveNothingAndOverloadsMustBeChosen) {
    EXPECT_EQ(TypeOf<EstateRecord>().FindMethod("Missing"), nullptr);
    // Lookup is case-sensitive, so "toll" does not find Toll.
    EXPECT_EQ(TypeOf<EstateRecord>().FindMethod("toll"), nullptr);
    EXPECT_TRUE(TypeOf<EstateRecord>().FindMethods("Missing").empty());
    EXPECT_EQ(TypeOf<int>().FindMethod("Toll"), nullptr);

    // Null means that no method has the name; several methods with the name raise an error, so
    // that no overload is picked silently.
    EXPECT_THROW(TypeOf<EstateRecord>().FindMethod("Add"), ReflectError);
    const auto overloads = TypeOf<EstateRecord>().FindMethods("Add");
    ASSERT_EQ(overloads.size(), 2u);
    // The overload is chosen by its parameter count, so the test does not depend on the order in
    // which they are listed.
    const MethodInfo* pair = overloads[0]->ParameterCount() == 2 ? overloads[0] : overloads[1];
    int left = 5;
    int right = 6;
    EXPECT_EQ(pair->Invoke(estate, {left, right}).As<int>(), 111);
}

TEST_F(MethodInfoTest, InheritedAndVirtualMethodsDispatchOnTheObject) {
    ReflectTest::LandmarkRecord landmark;
    // Looking up an inherited method gives the base's description, whose declaring type stays
    // Record.
    const MethodInfo* setGuid = TypeOf<ReflectTest::LandmarkRecord>().FindMethod("SetGuid");
    ASSERT_NE(setGuid, nullptr);
    EXPECT_EQ(&setGuid->DeclaringType(), &TypeOf<ReflectTest::Record>());
    std::int64_t guid = 123;
    setGuid->Invoke(landmark, {guid});
    EXPECT_EQ(landmark.Guid(), 123);

    // The base's description of a virtual method calls the override.
    const MethodInfo* describe = TypeOf<ReflectTest::Record>().FindMethod("Describe");
    ASSERT_NE(describe, nullptr);
    EXPECT_EQ(describe->Invoke(estate, {}).As<std::string>(), "estate Seoul");
    // The override hides the base's: the derived class lists Describe once.
    EXPECT_EQ(TypeOf<EstateRecord>().FindMethods("Describe").size(), 1u);
    const auto methods = TypeOf<EstateRecord>().Methods();
    EXPECT_EQ(std::count_if(methods.begin(), methods.end(),
                            [](const MethodInfo* method) { return method->Name() == "Describe"; }),
              1);
    // The pointer found through LandmarkRecord also appears in EstateRecord's list, so derived
    // types share the base's MethodInfo and do not hold copies.
    EXPECT_NE(std::find(methods.begin(), methods.end(), setGuid), methods.end());
    EXPECT_EQ(&TypeOf<EstateRecord>().FindMethod("Describe")->DeclaringType(), &TypeOf<EstateRecord>());

    // A reference typed as the base reaches methods of the object's own class.
    ReflectTest::Record& asBase = estate;
    int houses = 2;
    bool doubled = false;
    EXPECT_EQ(Method("Toll").Invoke(asBase, {houses, doubled}).As<int>(), 20);
}

TEST_F(MethodInfoTest, ResultsAreCopiedAndTheMethodsOwnErrorsPassThrough) {
    // The Value holds its own string, taken at the time of the call, so the later change to
    // estate.Name does not reach it.
    Value name = Method("NameRef").Invoke(estate, {});
    estate.Name = "changed";
    EXPECT_EQ(name.As<std::string>(), "Seoul");

    // The ReflectError handler stands first so that a reflection error cannot be mistaken for the
    // method's own, even if both could be caught as std::runtime_error.
    try {
        Method("Fail").Invoke(estate, {});
        FAIL() << "the method's exception was swallowed";
    } catch (const ReflectError&) {
        FAIL() << "the method's exception was replaced by a reflection error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the estate refused");
    }
}

}  // namespace
