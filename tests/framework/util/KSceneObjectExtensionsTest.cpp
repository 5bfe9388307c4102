/*
 * Checks component lookups that remember their answers per object, and the helpers that add a
 * missing component, detect a dead reference or read a dropdown's text. The cache tests follow one
 * pattern: ask once to fill the cache, change the scene, then ask again to see whether the old
 * answer is kept or dropped. The cache is reached through static calls and so isn't owned by the
 * fixture, which supplies only a runtime and a log capture. After a deferred destroy the tests
 * step the runtime by one frame before they look again.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/util/KSceneObjectExtensions.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Dropdown.h"

#include <gtest/gtest.h>

namespace CacheFixtures {

// The component the tests search for. Checks compare pointers; the tag is only written. It is
// reflected so that it can also be requested through TypeOf.
class Marker : public Engine::Behaviour {
public:
    int tag = 0;

private:
    BOOST_DESCRIBE_CLASS(Marker, (Engine::Behaviour), (tag), (), ())
};

// Gives an object a component that is not a Marker, so a lookup for Marker on it has to miss.
class Filler : public Engine::Behaviour {
    BOOST_DESCRIBE_CLASS(Filler, (Engine::Behaviour), (), (), ())
};

}  // namespace CacheFixtures

ENGINE_REFLECT(CacheFixtures::Marker);
ENGINE_REFLECT(CacheFixtures::Filler);

namespace Oskel {
namespace {

using CacheFixtures::Filler;
using CacheFixtures::Marker;
using Engine::SceneObject;
using Ext = KSceneObjectExtensions;

// The log capture is declared before the runtime, so it exists first and is destroyed last, and
// covers messages from the runtime's own teardown.
class KSceneObjectExtensionsTest : public ::testing::Test {
protected:
    // Without a parent the object becomes a root. Nothing is returned for ownership; the tests
    // destroy objects only where that is the point.
    static SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
        return SceneObject::Create(name, parent ? parent->transform() : nullptr);
    }
    // Adds a new marker on each call, so one object can carry several.
    static Marker* AddMarker(SceneObject* object, int tag) {
        auto* marker = object->AddComponent<Marker>();
        marker->tag = tag;
        return marker;
    }
    // Advances the runtime by one frame of 1/60 s, after which objects passed to Destroy are
    // expected to be gone.
    void EndFrame() { runtime_.Step(1.0 / 60.0); }

    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
};

TEST_F(KSceneObjectExtensionsTest, AFoundComponentIsRememberedAndAMissIsLookedUpAgain) {
    SceneObject* root = Make("Root");
    SceneObject* child = Make("Child", root);

    // Both lookups miss here. If a miss were stored, the markers added next would stay invisible.
    EXPECT_EQ(Ext::GetCachedComponent<Marker>(child), nullptr);
    EXPECT_EQ(Ext::GetCachedParentComponent<Marker>(child), nullptr);
    Marker* rootMarker = AddMarker(root, 1);
    EXPECT_EQ(Ext::GetCachedParentComponent<Marker>(child), rootMarker) << "the miss was not remembered";
    // The parent lookup starts at the object itself, so a fresh search would now return this
    // marker instead of the root's.
    Marker* own = AddMarker(child, 2);
    EXPECT_EQ(Ext::GetCachedComponent<Marker>(child), own) << "the miss was not remembered";
    // Remembered: the nearer marker added since does not change the parent lookup's answer.
    EXPECT_EQ(Ext::GetCachedParentComponent<Marker>(child), rootMarker);
    // A null object is allowed and gives null.
    EXPECT_EQ(Ext::GetCachedComponent<Marker>(nullptr), nullptr);
}

TEST_F(KSceneObjectExtensionsTest, TheInactiveParentLookupRemembersItsMissAndLooksThroughInactiveObjects) {
    SceneObject* hidden = Make("Hidden");
    SceneObject* child = Make("Child", hidden);
    SceneObject* sibling = Make("Sibling", hidden);
    hidden->SetActive(false);

    // This lookup stores a miss, unlike the two in the test above. The child therefore keeps
    // answering null after the marker arrives.
    EXPECT_EQ(Ext::GetCachedInactiveComponentInParent<Marker>(child), nullptr);
    Marker* marker = AddMarker(hidden, 1);
    EXPECT_EQ(Ext::GetCachedInactiveComponentInParent<Marker>(child), nullptr) << "the miss is remembered";
    // The sibling hasn't been asked before, so it has no stored miss and gets a real search.
    EXPECT_EQ(Ext::GetCachedInactiveComponentInParent<Marker>(sibling), marker)
        << "found through an inactive ancestor";
    EXPECT_EQ(Ext::GetCachedParentComponent<Marker>(sibling), nullptr)
        << "the other lookup skips inactive objects";
}

TEST_F(KSceneObjectExtensionsTest, ArrayLookupsRememberWhatTheyFoundAnEmptyArrayIncluded) {
    SceneObject* root = Make("Root");
    SceneObject* child = Make("Child", root);
    SceneObject* empty = Make("Empty");
    Marker* a = AddMarker(child, 1);
    Marker* b = AddMarker(child, 2);
    Marker* up = AddMarker(root, 3);

    // Markers on one object come in the order they were added. The parent lookup then continues
    // upwards, which puts the root's marker last.
    EXPECT_EQ(Ext::GetCachedComponents<Marker>(child), (std::vector<Marker*>{a, b}));
    EXPECT_EQ(Ext::GetCachedParentComponents<Marker>(child), (std::vector<Marker*>{a, b, up}))
        << "nearest first";
    EXPECT_TRUE(Ext::GetCachedComponents<Marker>(empty).empty());
    // Added after the first queries, so the stored arrays keep 2 and 3 entries where a new search
    // would find 3 and 4.
    AddMarker(child, 4);
    AddMarker(empty, 5);
    EXPECT_EQ(Ext::GetCachedComponents<Marker>(child).size(), 2u);
    EXPECT_EQ(Ext::GetCachedParentComponents<Marker>(child).size(), 3u);
    EXPECT_TRUE(Ext::GetCachedComponents<Marker>(empty).empty()) << "the empty array was remembered";
}

TEST_F(KSceneObjectExtensionsTest, ADestroyedComponentIsNeverHandedOutAgain) {
    SceneObject* root = Make("Root");
    SceneObject* child = Make("Child", root);
    Marker* own = AddMarker(child, 1);
    Marker* second = AddMarker(child, 2);
    Marker* up = AddMarker(root, 3);
    // With the root off, the answer can only come from a search that accepts inactive objects. The
    // root is switched on again because the plain parent lookup skips them.
    root->SetActive(false);
    ASSERT_EQ(Ext::GetCachedInactiveComponentInParent<Marker>(child), own);
    root->SetActive(true);
    // Each cache has to hold the marker before it is destroyed; otherwise the checks that follow
    // would only show new searches.
    ASSERT_EQ(Ext::GetCachedComponent<Marker>(child), own);
    ASSERT_EQ(Ext::GetCachedParentComponent<Marker>(child), own);
    ASSERT_EQ(Ext::GetCachedComponents<Marker>(child).size(), 2u);

    // Destroy is deferred, so the frame has to end before the marker counts as gone.
    // DestroyImmediate further down needs no step.
    Engine::Object::Destroy(own);
    EndFrame();
    // A stored pointer to a dead component must lead to a new search, which finds the next marker
    // on the same object. The array loses its dead entry too and shrinks from 2 to 1.
    EXPECT_EQ(Ext::GetCachedComponent<Marker>(child), second);
    EXPECT_EQ(Ext::GetCachedParentComponent<Marker>(child), second);
    EXPECT_EQ(Ext::GetCachedInactiveComponentInParent<Marker>(child), second);
    EXPECT_EQ(Ext::GetCachedComponents<Marker>(child), std::vector<Marker*>{second});

    Engine::Object::DestroyImmediate(second);
    // The child has no marker left, so its own lookup gives null while both parent lookups climb
    // to the root's.
    EXPECT_EQ(Ext::GetCachedComponent<Marker>(child), nullptr);
    EXPECT_EQ(Ext::GetCachedParentComponent<Marker>(child), up);
    EXPECT_EQ(Ext::GetCachedInactiveComponentInParent<Marker>(child), up);
    EXPECT_TRUE(Ext::GetCachedComponents<Marker>(child).empty());
}

TEST_F(KSceneObjectExtensionsTest, AnObjectMadeWhereADestroyedOneLivedNeverGetsItsComponents) {
    SceneObject* dead = Make("Dead");
    AddMarker(dead, 1);
    // Fills all five caches for this object, so each would have a stale answer to give if the
    // address alone identified an object.
    ASSERT_NE(Ext::GetCachedComponent<Marker>(dead), nullptr);
    ASSERT_NE(Ext::GetCachedParentComponent<Marker>(dead), nullptr);
    ASSERT_NE(Ext::GetCachedInactiveComponentInParent<Marker>(dead), nullptr);
    ASSERT_EQ(Ext::GetCachedComponents<Marker>(dead).size(), 1u);
    ASSERT_EQ(Ext::GetCachedParentComponents<Marker>(dead).size(), 1u);
    // Kept as a number, because the pointer itself must not be used once the object is destroyed.
    const auto deadAddress = reinterpret_cast<std::uintptr_t>(dead);
    Engine::Object::DestroyImmediate(dead);
    EndFrame();

    // Objects without a marker, kept alive, until the allocator hands out the dead one's address.
    bool reused = false;
    for (int i = 0; i < 500 && !reused; ++i) {
        SceneObject* fresh = Make("Fresh " + std::to_string(i));
        // Makes the new object own a component too, but none that a lookup for Marker may return.
        fresh->AddComponent<Filler>();
        reused = reinterpret_cast<std::uintptr_t>(fresh) == deadAddress;
        // The first three objects are checked whatever their address, so the lookups run even
        // where no address comes back.
        if (reused || i < 3) {
            EXPECT_EQ(Ext::GetCachedComponent<Marker>(fresh), nullptr) << i;
            EXPECT_EQ(Ext::GetCachedParentComponent<Marker>(fresh), nullptr) << i;
            EXPECT_EQ(Ext::GetCachedInactiveComponentInParent<Marker>(fresh), nullptr) << i;
            EXPECT_TRUE(Ext::GetCachedComponents<Marker>(fresh).empty()) << i;
            EXPECT_TRUE(Ext::GetCachedParentComponents<Marker>(fresh).empty()) << i;
        }
    }
    if (!reused) {
        // The sanitizers hold freed memory back from reuse; the lookups above still ran on
        // fresh objects, with no read of the dead one.
        GTEST_SKIP() << "the allocator did not reuse the destroyed object's address";
    }
}

TEST_F(KSceneObjectExtensionsTest, DestroyedObjectsAreSweptFromTheCaches) {
    // The cache outlives a single test, so only the growth since this point is measured.
    const std::size_t before = Ext::CachedObjectCount();
    std::vector<SceneObject*> first;
    for (int i = 0; i < 300; ++i) {
        // Each object needs a marker and a successful lookup, which puts it into the cache.
        first.push_back(Make("First"));
        AddMarker(first.back(), i);
        ASSERT_NE(Ext::GetCachedComponent<Marker>(first.back()), nullptr);
    }
    for (SceneObject* object : first) {
        Engine::Object::DestroyImmediate(object);
    }
    EndFrame();
    // The second round gives the cache 300 live objects and further lookups, during which entries
    // for the dead ones have to disappear.
    for (int i = 0; i < 300; ++i) {
        SceneObject* object = Make("Second");
        AddMarker(object, i);
        ASSERT_NE(Ext::GetCachedComponent<Marker>(object), nullptr);
    }
    // Without sweeping the cache would hold all 600; the 300 live ones and a few dead at most remain.
    EXPECT_LT(Ext::CachedObjectCount() - before, 450u);
}

TEST_F(KSceneObjectExtensionsTest, GetOrAddComponentAddsOnlyWhenThereIsNone) {
    SceneObject* parent = Make("Parent");
    SceneObject* child = Make("Child", parent);
    SceneObject* hiddenChild = Make("Hidden", parent);
    Marker* childMarker = AddMarker(child, 1);
    hiddenChild->SetActive(false);
    AddMarker(hiddenChild, 2);

    // With true the search includes children, so the child's marker is returned and the parent
    // gets none of its own.
    EXPECT_EQ(Ext::GetOrAddComponent<Marker>(parent, true), childMarker) << "found in the active subtree";
    EXPECT_EQ(parent->GetComponents<Marker>().size(), 0u);
    // With false only the object itself counts, so the child's marker is ignored and a new one is
    // added.
    Marker* added = Ext::GetOrAddComponent<Marker>(parent, false);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->sceneObject(), parent);
    // Leaving out the flag also finds the marker on the object, and a repeated call adds no second
    // one.
    EXPECT_EQ(Ext::GetOrAddComponent<Marker>(parent), added);
    EXPECT_EQ(Ext::GetOrAddComponent<Marker>(parent, true), added) << "the object itself comes first";
    EXPECT_EQ(parent->GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(Ext::GetOrAddComponent<Marker>(nullptr), nullptr);

    // By the reflection of the type.
    SceneObject* other = Make("Other");
    // The reflected version returns the base class Component, so the cast confirms that a Marker
    // was really made.
    Engine::Component* byType = Ext::GetOrAddComponent(other, Engine::TypeOf<Marker>());
    ASSERT_NE(dynamic_cast<Marker*>(byType), nullptr);
    EXPECT_EQ(Ext::GetOrAddComponent(other, Engine::TypeOf<Marker>()), byType);
    EXPECT_EQ(Ext::GetOrAddComponent(other, Engine::TypeOf<Engine::Behaviour>()), byType)
        << "a base type matches";
    // An object has its transform from the start, so the existing one is returned and nothing is
    // added.
    EXPECT_EQ(Ext::GetOrAddComponent(other, Engine::TypeOf<Engine::Transform>()), other->transform());
    EXPECT_EQ(Ext::GetOrAddComponent(parent, Engine::TypeOf<Marker>(), true), added);
    EXPECT_EQ(other->GetComponents<Marker>().size(), 1u);
    // No error has been logged so far, so the two counted below come from the two refused types.
    EXPECT_TRUE(log_.Sink().Texts(Engine::LogLevel::Error).empty());

    // int is no component and Collider can't be instantiated. Each request logs one error, returns
    // null and leaves the object unchanged.
    EXPECT_EQ(Ext::GetOrAddComponent(other, Engine::TypeOf<int>()), nullptr);
    EXPECT_EQ(Ext::GetOrAddComponent(other, Engine::TypeOf<Engine::Collider>()), nullptr) << "abstract";
    EXPECT_EQ(log_.Sink().Texts(Engine::LogLevel::Error).size(), 2u);
    EXPECT_EQ(other->GetAllComponents().size(), 2u) << "the transform and the one marker";
}

TEST_F(KSceneObjectExtensionsTest, IsDestroyedOnlyForAReferenceWhoseObjectIsGone) {
    // A reference that was never set is empty, not destroyed; only one that once had an object can
    // report true.
    EXPECT_FALSE(Ext::IsDestroyed(Engine::Ref<SceneObject>()));
    SceneObject* object = Make("Live");
    const Engine::Ref<SceneObject> ref(object);
    EXPECT_FALSE(Ext::IsDestroyed(ref));
    Engine::Object::Destroy(object);
    EndFrame();
    EXPECT_TRUE(Ext::IsDestroyed(ref));
}

TEST_F(KSceneObjectExtensionsTest, TheTextOfTheSelectedOption) {
    auto* dropdown = Make("Stage")->AddComponent<Engine::Dropdown>();
    // A dropdown without options has no selected entry, and the result is an empty string.
    EXPECT_EQ(Ext::GetTextValue(dropdown), "") << "no options";
    dropdown->AddOptions({"1단계", "2단계", "3단계"});
    // Index 0 is selected once options exist, without a call to SetValue. Indices count from 0, so
    // SetValue(2) picks the third option.
    EXPECT_EQ(Ext::GetTextValue(dropdown), "1단계");
    dropdown->SetValue(2);
    EXPECT_EQ(Ext::GetTextValue(dropdown), "3단계");
    // A null dropdown gives the same empty text as one without options.
    EXPECT_EQ(Ext::GetTextValue(nullptr), "");
}

}  // namespace
}  // namespace Oskel
