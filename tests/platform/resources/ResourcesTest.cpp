/*
 * Runs the resource system end to end against a real temporary folder: text, pictures, prefabs and
 * scene files are written to disk, loaded by path, and checked for their content, their identity
 * and the errors they log. The fixture owns the folder, a log capture, a runtime and a headless
 * host, so a test can load directly or step frames until an asynchronous request finishes. Small
 * behaviours and a made-up asset type stand in for game code; they are reflected so that prefab
 * and scene text can name them. Many checks compare pointers, because the cache promises one
 * object per path and type until an unload. Others count errors exactly, so a test that expects
 * several failures in turn clears the log between them.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/AssetLoaders.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/TextAsset.h"
#include "platform/resources/Texture2D.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "tests/support/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace ResourcesFixtures {

// A template component that points inside its own template, as board squares do.
class Marker : public Engine::Behaviour {
public:
    int value = 0;
    // Set by the prefab to the template's own root. Instantiate has to redirect it to the copy,
    // and because it also forms a reference cycle inside the template, it shows whether unloading
    // can see past such cycles.
    Engine::Ref<Engine::SceneObject> self;

private:
    // The described members are the ones a prefab's "fields" may set. A field left out of this
    // list could not be filled in from the file by name.
    BOOST_DESCRIBE_CLASS(Marker, (Engine::Behaviour), (value, self), (), ())
};

// Records, in its creation hook, what a scene load should already have settled.
class SceneWaker : public Engine::Behaviour {
public:
    Engine::Ref<SceneWaker> partner;
    // These three flags start false and are written only in Awake, so a hook that never ran fails
    // the test just as a hook that ran too early does.
    bool partnerActiveInAwake = false;
    bool partnerLinkedInAwake = false;
    bool sceneLoadedInAwake = false;
    // Shared by all instances and kept between tests in one process, so a test that counts wakes
    // must set it to zero before loading.
    static inline int awakes = 0;

private:
    void Awake() override {
        ++awakes;
        SceneWaker* other = partner.get();
        partnerActiveInAwake = other && other->sceneObject()->activeInHierarchy();
        // True only if the partner's own reference back is already resolved. Whichever of the two
        // wakes first would see null here if references were linked object by object instead of
        // for the whole scene before any Awake.
        partnerLinkedInAwake = other && other->partner.get() == this;
        sceneLoadedInAwake = sceneObject()->scene()->isLoaded();
    }
    // Only partner is described, since it is the one member a scene file sets; the flags and the
    // counter are results.
    BOOST_DESCRIBE_CLASS(SceneWaker, (Engine::Behaviour), (partner), (), ())
};

// An asset type the built-in loaders know nothing about, as audio clips will be.
class Chime : public Engine::Object {
public:
    using Object::Object;
    // Holds the size of the source file in bytes, which is enough to prove that the decoded value
    // reached the finished object.
    std::size_t length = 0;

private:
    BOOST_DESCRIBE_CLASS(Chime, (Engine::Object), (), (), ())
};

}  // namespace ResourcesFixtures

// The macros stand at global scope and take fully qualified names. The prefab and scene texts
// below spell component types the same way, for example ResourcesFixtures::Marker, so renaming a
// class or its namespace means changing those strings too.
ENGINE_REFLECT(ResourcesFixtures::Chime);
ENGINE_REFLECT(ResourcesFixtures::Marker);
ENGINE_REFLECT(ResourcesFixtures::SceneWaker);

namespace Engine {
namespace {

using ResourcesFixtures::Chime;
using ResourcesFixtures::Marker;
using ResourcesFixtures::SceneWaker;
using Testing::TempResourceFolder;

// 2x2 picture, top row red then green, bottom row blue then white.
const std::vector<std::uint8_t> kPicture = {255, 0, 0,   255, 0,   255, 0,   255,
                                            0,   0, 255, 255, 255, 255, 255, 128};

// Used by several tests, which rely on the value 7, on self pointing at the root, and on the root
// being called Token. The child gives the template a hierarchy to copy and unload.
constexpr const char* kMarkerPrefab = R"({
  "format": "pennyroad-prefab", "version": 1,
  "root": { "name": "Token", "components": [
    { "type": "ResourcesFixtures::Marker", "fields": { "value": 7, "self": {"ref": ""} } } ],
    "children": [ { "name": "Child" } ] } })";

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three byte order mark bytes followed by five letters, eight bytes in all. The hex escape
        // ends at the h only because h is not a hex digit; a text starting with a to f would be
        // swallowed into the last escape.
        folder_.Write("Texts/hello.txt", "\xEF\xBB\xBFhello");
        folder_.Write("Texts/table.tsv", "a\tb\n1\t2\n");
        folder_.WritePng("NodeImgs/3.png", 2, 2, kPicture);
        folder_.Write("Prefabs/Token.prefab", kMarkerPrefab);
    }

    // Returns the error texts captured since the last Clear as they are now. Callers that log more
    // afterwards have to call it again.
    std::vector<std::string> Errors() const { return log_.Sink().Texts(LogLevel::Error); }

    // Runs frames until `done` holds; the decode runs on a worker, so a frame may come before it
    // has finished. Gives up after a generous while, so a lost completion fails instead of hanging.
    template <class Done>
    void RunFramesUntil(Done done) {
        // The steady clock keeps the limit at ten seconds even if the system time is changed.
        // Reaching it is not reported here, so callers must assert their condition again
        // afterwards.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            host_.RunFrames(1);
            // Yields to the worker between frames; without the pause the loop would spin through a
            // great many frames while the decode is still running.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Members are built in this order and destroyed in reverse. The host holds the runtime, so it
    // must come after it, and the folder and the log capture outlive both, which keeps files and
    // logging available while the runtime shuts down.
    TempResourceFolder folder_;
    ScopedLogCapture log_;
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.1};
};

TEST_F(ResourcesTest, LoadsEachKindWithAndWithoutExtensionAsOneCachedObject) {
    struct Case {
        const char* bare;
        const char* withExtension;
        // A reference rather than a copy, because the test compares the address of the registered
        // TypeInfo.
        const TypeInfo& type;
    };
    // NodeImgs/3 appears twice on purpose: the same file loaded as a texture and as a sprite must
    // give two separate cached objects, so the type is part of the key.
    const Case cases[] = {
        {"Texts/hello", "Texts/hello.txt", TypeOf<TextAsset>()},
        {"Texts/table", "Texts/table.tsv", TypeOf<TextAsset>()},
        {"NodeImgs/3", "NodeImgs/3.png", TypeOf<Texture2D>()},
        {"NodeImgs/3", "NodeImgs/3.png", TypeOf<Sprite>()},
        {"Prefabs/Token", "Prefabs/Token.prefab", TypeOf<SceneObject>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.withExtension) + " as " + c.type.Name());
        Object* bare = Resources::Load(c.bare, c.type);
        ASSERT_NE(bare, nullptr);
        // Looks up the dynamic type of the loaded object, so a loader that returned some other
        // class behind the Object pointer would be caught. The null check above has to come first,
        // as typeid on a dereferenced null pointer throws.
        EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(*bare))), &c.type);
        EXPECT_EQ(Resources::Load(c.withExtension, c.type), bare);
        EXPECT_EQ(Resources::Load(c.bare, std::type_index(c.type.CppType())), bare);
        // The path is reported without its extension even though the object has also just been
        // loaded by its full file name.
        EXPECT_EQ(Resources::PathOf(bare), c.bare);
    }
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Resources::PathOf(SceneObject::Create("Loose")), "");
}

TEST_F(ResourcesTest, TextKeepsTheFileInBytesAndDropsTheByteOrderMarkFromText) {
    const TextAsset* text = Resources::Load<TextAsset>("Texts/hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hello");
    EXPECT_EQ(text->bytes().size(), 8u);
    EXPECT_EQ(text->name(), "hello");
}

TEST_F(ResourcesTest, TexturesCountRowsFromTheBottomAndSpritesShareTheirTexture) {
    const Texture2D* texture = Resources::Load<Texture2D>("NodeImgs/3");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_FALSE(texture->isDecoded()) << "the pixels are decoded when first asked for";
    // The file stores its top row first, so y = 0 is the second stored row: pixel (0, 0) starts at
    // byte (1 * 2 + 0) * 4 = 8 of kPicture, which is 0, 0, 255, 255.
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(0, 0, 255, 255));  // bottom left
    EXPECT_TRUE(texture->isDecoded());
    EXPECT_EQ(texture->GetPixel32(1, 0), Color32(255, 255, 255, 128));
    EXPECT_EQ(texture->GetPixel32(0, 1), Color32(255, 0, 0, 255));  // top left
    EXPECT_THROW(texture->GetPixel32(2, 0), std::out_of_range);

    const Sprite* sprite = Resources::Load<Sprite>("NodeImgs/3");
    ASSERT_NE(sprite, nullptr);
    // Compares pointers: the sprite must use the texture already cached for this path, not decode
    // a second one.
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
}

// Released pixels (the renderer has its copy) are decoded from the kept file again when asked for;
// a picture made from pixels has nothing to decode them from and keeps them.
TEST_F(ResourcesTest, ReleasedPixelsAreDecodedAgainFromTheFile) {
    Texture2D* texture = Resources::Load<Texture2D>("NodeImgs/3");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixel32(0, 1), Color32(255, 0, 0, 255));
    texture->ReleasePixels();
    EXPECT_FALSE(texture->isDecoded());
    EXPECT_EQ(texture->GetPixel32(0, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(texture->GetPixel32(1, 0), Color32(255, 255, 255, 128));
    EXPECT_TRUE(texture->isDecoded());

    Texture2D made("made", 1, 1, {1, 2, 3, 4});
    // This texture never had a file, so releasing has to leave the pixels in place; otherwise the
    // read below would have no source.
    made.ReleasePixels();
    EXPECT_TRUE(made.isDecoded());
    EXPECT_EQ(made.GetPixel32(0, 0), Color32(1, 2, 3, 4));
    EXPECT_TRUE(Errors().empty());
}

// A file whose structure is sound but whose compressed pixels are damaged loads (only its header is
// read then); its first use says so once and shows magenta, at the file's size.
TEST_F(ResourcesTest, APictureThatDoesNotDecodeSaysSoOnceAndShowsMagenta) {
    std::vector<std::uint8_t> png = TempResourceFolder::EncodePng(2, 2, kPicture);
    // The end pointer is moved back by one to leave out the literal's terminating NUL, which does
    // not follow the chunk type in the file.
    const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, png.end());
    // Skips the four letters of the chunk type and overwrites the first four data bytes. The
    // chunk's length is untouched, so the file still splits into whole chunks, but the low bits of
    // the first byte now name compression method 15 where zlib expects 8, and decompression fails.
    std::fill(idat + 4, idat + 8, 0xFF);  // the compressed stream's header
    folder_.WriteBytes("Pics/damaged.png", png);
    const Texture2D* texture = Resources::Load<Texture2D>("Pics/damaged");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(texture->width(), 2);
    // This is the first use that needs pixels, so the error is logged here. The size is still 2 *
    // 2 * 4 = 16 bytes, so code that indexes by width and height stays in range.
    EXPECT_EQ(texture->pixels().size(), 16u);
    EXPECT_EQ(texture->GetPixel32(1, 1), Color32(255, 0, 255, 255));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("damaged"), std::string::npos) << Errors()[0];
    // Letting the pixels go keeps the stand-in: the file is not decoded (nor reported) again.
    const_cast<Texture2D*>(texture)->ReleasePixels();
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(255, 0, 255, 255));
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ResourcesTest, AnUntypedLoadFindsWhateverTheFileIs) {
    EXPECT_NE(dynamic_cast<TextAsset*>(Resources::Load<Object>("Texts/table")), nullptr);
    EXPECT_NE(dynamic_cast<SceneObject*>(Resources::Load<Object>("Prefabs/Token")), nullptr);
}

TEST_F(ResourcesTest, TemplatesLiveAsleepInTheAssetScene) {
    SceneObject* token = Resources::Load<SceneObject>("Prefabs/Token");
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->scene(), &runtime_.assetScene());
    EXPECT_FALSE(token->activeInHierarchy());
    EXPECT_FALSE(token->GetComponent<Marker>()->isActiveAndEnabled());
    // Loading a prefab must not put anything into the scene being played; only the Instantiate
    // below does.
    EXPECT_TRUE(runtime_.activeScene().GetRootGameObjects().empty());

    SceneObject* copy = Instantiate(*token);
    Marker* marker = copy->GetComponent<Marker>();
    EXPECT_EQ(marker->value, 7);
    // The copy's reference must lead to the copy itself. Had it been copied as it stood, it would
    // still point at the sleeping template.
    EXPECT_EQ(marker->self.get(), copy);
    EXPECT_TRUE(marker->isActiveAndEnabled());
}

TEST_F(ResourcesTest, EveryFailureLogsOneErrorNamingThePathAndGivesNull) {
    folder_.Write("Pics/broken.png", "\x89PNG\r\n\x1a\nnot really");
    std::vector<std::uint8_t> truncated = TempResourceFolder::EncodePng(2, 2, kPicture);
    truncated.resize(truncated.size() / 2);
    folder_.WriteBytes("Pics/truncated.png", truncated);
    std::vector<std::uint8_t> endless = TempResourceFolder::EncodePng(2, 2, kPicture);
    // The end chunk has no data, so it takes 4 bytes of length, 4 of type and 4 of CRC: 12.
    // Removing exactly these leaves the preceding chunks whole and reaches a different error from
    // the file cut in half.
    endless.resize(endless.size() - 12);  // whole chunks, but no end chunk
    folder_.WriteBytes("Pics/endless.png", endless);
    const std::filesystem::path outside =
        folder_.path().parent_path() / (folder_.path().filename().string() + "-out");
    std::filesystem::create_directories(outside);
    { std::ofstream(outside / "secret.txt") << "secret"; }
    // The path Linked/secret has no dots in it, so checking the text of the path is not enough to
    // refuse it; the loader has to see where the link really leads.
    std::filesystem::create_directory_symlink(outside, folder_.path() / "Linked");

    struct Case {
        std::string path;
        const TypeInfo& type;
        const char* reason;
    };
    // A path without an extension is searched for by type, so a miss says "no TextAsset", while a
    // path with one names a single file and says "no file". The string with the NUL needs its
    // length given, 11 + 1 + 4 = 16, because a plain literal would end at Texts/hello and load
    // successfully.
    const Case cases[] = {
        {"Texts/missing", TypeOf<TextAsset>(), "no TextAsset"},
        {"Texts/missing.txt", TypeOf<TextAsset>(), "no file"},
        {"Texts/hello", TypeOf<Texture2D>(), "is a TextAsset"},
        {"NodeImgs/3.png", TypeOf<TextAsset>(), "not a TextAsset"},
        {"Texts/hello.txt", TypeOf<SceneObject>(), "not a SceneObject"},
        {"Pics/broken", TypeOf<Texture2D>(), "not a readable PNG"},
        {"Pics/truncated", TypeOf<Sprite>(), "not a readable PNG"},
        {"Pics/endless", TypeOf<Texture2D>(), "end chunk"},
        {"../secret", TypeOf<TextAsset>(), "leads out"},
        {"Texts/../../secret", TypeOf<TextAsset>(), "leads out"},
        {"/etc/hostname", TypeOf<TextAsset>(), "absolute"},
        {"Texts\\hello", TypeOf<TextAsset>(), "backslash"},
        {std::string("Texts/hello\0.txt", 16), TypeOf<TextAsset>(), "NUL"},
        {"", TypeOf<TextAsset>(), "empty"},
        {"Texts//hello", TypeOf<TextAsset>(), "segment"},
        {"./Texts/hello", TypeOf<TextAsset>(), "segment"},
        {"Linked/secret", TypeOf<TextAsset>(), "leads out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.path + "'");
        // Without this the errors of earlier cases would add up and the count of one below would
        // fail from the second case on.
        log_.Sink().Clear();
        EXPECT_EQ(Resources::Load(c.path, c.type), nullptr);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        // An empty path would be found in any message, and a path with a NUL could only match a
        // message carrying that raw byte, so neither tells anything here.
        if (!c.path.empty() && c.path.find('\0') == std::string::npos) {
            EXPECT_NE(errors[0].find(c.path), std::string::npos) << errors[0];
        }
    }
    std::string reason;
    log_.Sink().Clear();
    // TryLoad hands the reason to the caller and logs nothing, which suits a caller for whom a
    // missing file is normal.
    EXPECT_EQ(Resources::TryLoad("Texts/missing", TypeOf<TextAsset>(), &reason), nullptr);
    EXPECT_NE(reason.find("Texts/missing"), std::string::npos);
    EXPECT_TRUE(Errors().empty());
    std::filesystem::remove_all(outside);
}

TEST_F(ResourcesTest, ASpriteTakesItsBorderFromTheFileBesideItsPicture) {
    const std::vector<std::uint8_t> picture(8 * 6 * 4, 255);
    folder_.WritePng("UI/Panel.png", 8, 6, picture);
    folder_.Write("UI/Panel.png.json", R"({"border": [3, 1, 2, 4]})");
    const Sprite* panel = Resources::Load<Sprite>("UI/Panel");
    ASSERT_NE(panel, nullptr);
    // The order is left, bottom, right, top, the same in the file and in the vector.
    EXPECT_EQ(panel->border(), Vector4(3, 1, 2, 4));
    EXPECT_TRUE(panel->hasBorder());
    EXPECT_FALSE(Resources::Load<Sprite>("NodeImgs/3")->hasBorder());  // no file beside it

    // A window layout names the picture and the sliced drawing; the border comes with the sprite.
    folder_.Write("Prefabs/Window.prefab", R"({"format": "pennyroad-prefab", "version": 1,
        "root": {"name": "Window", "components": [{"type": "Engine::Image", "fields": {
          "sprite": {"asset": "UI/Panel"}, "type": "Sliced", "fillCenter": false}}]}})");
    const SceneObject* window = Resources::Load<SceneObject>("Prefabs/Window");
    ASSERT_NE(window, nullptr);
    const Image* image = window->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, ImageType::Sliced);
    EXPECT_FALSE(image->fillCenter);
    // The prefab's sprite goes through the same cache as a direct load, so both are one object and
    // share the border.
    EXPECT_EQ(image->sprite.get(), panel);
    EXPECT_TRUE(Errors().empty());

    // A bad file is reported once, naming it; the picture still loads, without a border.
    const std::filesystem::path outside =
        folder_.path().parent_path() / (folder_.path().filename().string() + "-border.json");
    { std::ofstream(outside) << R"({"border": [1, 1, 1, 1]})"; }
    struct Case {
        const char* name;
        const char* sidecar;  // null: a link to a file outside the folder
        const char* reason;
    };
    // The edges are checked in pairs against the 8x6 picture: TooWide has left 5 + right 4 = 9
    // over 8, and TooTall has bottom 3 + top 4 = 7 over 6. Both get the same wording. Each case
    // has its own picture name, so no result comes from the cache.
    const Case cases[] = {
        {"NotJson", "{border", "parse error"},
        {"NotAnObject", "[1, 2, 3, 4]", "not a JSON object"},
        {"Misspelt", R"({"boarder": [1, 1, 1, 1]})", "unknown key \"boarder\""},
        {"ThreeEdges", R"({"border": [1, 1, 1]})", "[left, bottom, right, top]"},
        {"Negative", R"({"border": [1, -1, 1, 1]})", "0 or more"},
        {"Text", R"({"border": [1, "1", 1, 1]})", "0 or more"},
        {"TooWide", R"({"border": [5, 1, 4, 1]})", "wider than the 8x6 picture"},
        {"TooTall", R"({"border": [1, 3, 1, 4]})", "wider than the 8x6 picture"},
        {"Outside", nullptr, "outside the resource folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = std::string("UI/") + c.name + ".png";
        folder_.WritePng(png, 8, 6, picture);
        if (c.sidecar) {
            folder_.Write(png + ".json", c.sidecar);
        } else {
            std::filesystem::create_symlink(outside, folder_.path() / (png + ".json"));
        }
        log_.Sink().Clear();
        const Sprite* sprite = Resources::Load<Sprite>(std::string("UI/") + c.name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_FALSE(sprite->hasBorder());
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(png + ".json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
    std::filesystem::remove(outside);
}

// Extensions of their own: an untyped load takes the first loader that finds the file, and the
// real audio loader already owns .wav and .ogg.
TEST_F(ResourcesTest, RegisteredLoadersAddAssetTypesWithTheirOwnExtensions) {
    // A loader has two steps. The first turns file bytes into a type-erased value, and the second
    // builds the asset from it. One extension is registered in capitals while the file below uses
    // small letters, so matching must not depend on case.
    AssetLoaders::Register<Chime>(
        {".CHIME", ".chirp"},
        [](const std::string&, std::vector<std::uint8_t> bytes) -> std::shared_ptr<const void> {
            // Throwing is how a decoder refuses a file: the load then gives null and the
            // exception's text ends up in the logged error.
            if (bytes.empty()) {
                throw std::runtime_error("no samples");
            }
            return std::make_shared<const std::size_t>(bytes.size());
        },
        [](const std::string&, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext&) {
            auto chime = std::make_unique<Chime>(path);
            // The cast must name exactly the type the first step stored, a std::size_t, as the
            // void pointer carries no type that could be checked.
            chime->length = *static_cast<const std::size_t*>(decoded.get());
            return LoadedAsset{std::move(chime), nullptr};
        });
    folder_.Write("Sound/Etc/ding.chime", "1234");
    folder_.Write("Sound/Etc/silent.chirp", "");
    const Chime* ding = Resources::Load<Chime>("Sound/Etc/ding");
    ASSERT_NE(ding, nullptr);
    EXPECT_EQ(ding->length, 4u);
    EXPECT_EQ(Resources::Load<Chime>("Sound/Etc/ding.chime"), ding);
    EXPECT_EQ(Resources::Load<Object>("Sound/Etc/ding"), ding);
    EXPECT_TRUE(Errors().empty());

    EXPECT_EQ(Resources::Load<TextAsset>("Sound/Etc/ding.chime"), nullptr);
    EXPECT_EQ(Resources::Load<Chime>("Sound/Etc/silent"), nullptr);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(".chime files load as Chime"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no samples"), std::string::npos) << errors[1];
}

TEST_F(ResourcesTest, AFailedLoadIsNotCachedSoTheFileCanAppearLater) {
    ScopedLogCapture quiet;
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/later"), nullptr);
    folder_.Write("Texts/later.json", "{}");
    const TextAsset* later = Resources::Load<TextAsset>("Texts/later");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->text(), "{}");

    // A loaded asset is answered from memory; once unloaded, the folder is asked again and a file
    // that changed its extension meanwhile is found.
    std::filesystem::remove(folder_.path() / "Texts/later.json");
    folder_.Write("Texts/later.txt", "moved");
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/later"), later);
    // A plain pointer does not count as a reference, so later is freed here and must not be used
    // after this line.
    EXPECT_GE(Resources::UnloadUnusedAssets(), 1u);
    const TextAsset* moved = Resources::Load<TextAsset>("Texts/later");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->text(), "moved");
}

// A behaviour whose routine waits for an asynchronous load and notes the frame it resumed in.
class Loader : public Behaviour {
public:
    Sprite* sprite = nullptr;
    // Minus one means the routine has not resumed yet.
    int resumedInFrame = -1;
    Routine Run() {
        sprite = co_await Resources::LoadAsync<Sprite>("NodeImgs/3");
        resumedInFrame = Time::frameCount();
    }
};

TEST_F(ResourcesTest, LoadAsyncCompletesInsideTheFrameLoop) {
    ResourceRequest<TextAsset> request = Resources::LoadAsync<TextAsset>("Texts/table");
    ResourceRequest<TextAsset> cached = Resources::LoadAsync<TextAsset>("Texts/hello");
    // Loads the text after it was requested, so the asset is in the cache while the request is
    // still pending. The checks below show that this does not complete the request early.
    Resources::Load<TextAsset>("Texts/hello");
    TextAsset* seen = nullptr;
    request.OnCompleted([&](TextAsset* asset) { seen = asset; });
    // Even a cached asset waits for the frame loop: callers can rely on one behaviour.
    EXPECT_FALSE(request.IsDone());
    EXPECT_FALSE(cached.IsDone());
    EXPECT_EQ(request.asset(), nullptr);

    Loader* loader = SceneObject::Create("Loader")->AddComponent<Loader>();
    loader->StartCoroutine(loader->Run());
    // Waits for the routine as well as the requests, because loader->sprite is filled in only once
    // the routine has been resumed.
    RunFramesUntil([&] { return request.IsDone() && cached.IsDone() && loader->sprite; });
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.progress(), 1.0f);
    EXPECT_EQ(request.asset(), Resources::Load<TextAsset>("Texts/table"));
    EXPECT_EQ(seen, request.asset());
    EXPECT_TRUE(cached.IsDone());
    EXPECT_EQ(cached.asset(), Resources::Load<TextAsset>("Texts/hello"));
    ASSERT_NE(loader->sprite, nullptr);
    EXPECT_EQ(loader->sprite, Resources::Load<Sprite>("NodeImgs/3"));
    // Rules out both the initial -1 and frame 0, so the routine went on inside a running frame and
    // not within StartCoroutine.
    EXPECT_GE(loader->resumedInFrame, 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ResourcesTest, LoadAsyncOfABadFileCompletesWithNullAndOneError) {
    folder_.Write("Pics/broken.png", "garbage");
    auto broken = Resources::LoadAsync<Texture2D>("Pics/broken");
    auto missing = Resources::LoadAsync<Texture2D>("Pics/missing");
    RunFramesUntil([&] { return broken.IsDone() && missing.IsDone(); });
    ASSERT_TRUE(broken.IsDone());
    ASSERT_TRUE(missing.IsDone());
    EXPECT_EQ(broken.asset(), nullptr);
    EXPECT_EQ(missing.asset(), nullptr);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    // The missing picture is requested second but must be reported first, as its failure needs no
    // decoding. Changing when either failure is logged would swap these two indices.
    EXPECT_NE(errors[0].find("Pics/missing"), std::string::npos);
    EXPECT_NE(errors[1].find("Pics/broken.png"), std::string::npos);
}

TEST_F(ResourcesTest, TryLoadAsyncKeepsTheReasonInsteadOfLogging) {
    folder_.Write("Pics/broken.png", "garbage");
    auto broken = Resources::TryLoadAsync<Texture2D>("Pics/broken");
    auto missing = Resources::TryLoadAsync<Texture2D>("Pics/missing");
    auto found = Resources::TryLoadAsync<TextAsset>("Texts/hello");
    RunFramesUntil([&] { return broken.IsDone() && missing.IsDone() && found.IsDone(); });
    ASSERT_TRUE(broken.IsDone() && missing.IsDone() && found.IsDone());
    EXPECT_EQ(missing.asset(), nullptr);
    EXPECT_NE(missing.error().find("Pics/missing"), std::string::npos) << missing.error();
    EXPECT_EQ(broken.asset(), nullptr);
    // The full file name with its extension appears, since a file was found and only its content
    // failed; the missing one can be named only by the path asked for.
    EXPECT_NE(broken.error().find("Pics/broken.png"), std::string::npos) << broken.error();
    ASSERT_NE(found.asset(), nullptr);
    EXPECT_TRUE(found.error().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ResourcesTest, UnloadUnusedAssetsKeepsWhatIsReferencedAndFreesTheRest) {
    TextAsset* kept = Resources::Load<TextAsset>("Texts/hello");
    TextAsset* dropped = Resources::Load<TextAsset>("Texts/table");
    Sprite* sprite = Resources::Load<Sprite>("NodeImgs/3");
    SceneObject* token = Resources::Load<SceneObject>("Prefabs/Token");
    ASSERT_TRUE(kept && dropped && sprite && token);
    // Weak handles make it possible to ask after an unload whether an object is gone without
    // touching a pointer that may dangle, and they keep nothing alive themselves.
    const std::weak_ptr<ObjectHandle> droppedHandle = dropped->Handle();
    const std::weak_ptr<ObjectHandle> textureHandle = sprite->texture()->Handle();
    const std::weak_ptr<ObjectHandle> tokenHandle = token->Handle();

    Ref<TextAsset> holdText = kept;
    Ref<Sprite> holdSprite = sprite;                           // keeps its texture too
    Ref<Marker> holdTemplate = token->GetComponent<Marker>();  // into the template, not its root

    // The template's own reference to itself does not keep it.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_TRUE(droppedHandle.expired());
    EXPECT_EQ(holdText.get(), kept);
    EXPECT_EQ(holdSprite.get(), sprite);
    EXPECT_FALSE(textureHandle.expired());
    EXPECT_FALSE(tokenHandle.expired());
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/hello"), kept);

    holdSprite.reset();
    holdTemplate.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 3u);  // sprite, then its texture, and the template
    EXPECT_TRUE(textureHandle.expired());
    EXPECT_TRUE(tokenHandle.expired());
    // Freeing the template must also take its root out of the asset scene, not just drop the cache
    // entry.
    EXPECT_EQ(runtime_.assetScene().rootCount(), 0);
    EXPECT_EQ(holdText.get(), kept);

    // Loading again after an unload gives a fresh object.
    TextAsset* again = Resources::Load<TextAsset>("Texts/table");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), "a\tb\n1\t2\n");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ResourcesTest, LoadSceneBuildsTheSceneFileAndWakesItAsAWhole) {
    // The two partners refer to each other in both forms: Left names the object and the component,
    // while Right names only the object and leaves the component to follow from the field's type.
    // Right also nests the prefab, which is copied into the scene.
    folder_.Write("Scenes/Main.scene", R"({
      "format": "pennyroad-scene", "version": 1,
      "roots": [
        { "name": "Left", "components": [ { "type": "ResourcesFixtures::SceneWaker",
                                           "fields": { "partner": {"ref": "Right:SceneWaker"} } } ] },
        { "name": "Right", "children": [ { "name": "Token", "prefab": "Prefabs/Token" } ],
          "components": [ { "type": "ResourcesFixtures::SceneWaker",
                            "fields": { "partner": {"ref": "Left"} } } ] } ] })");
    // Must come before LoadScene: the provider is what turns the name Main into the file
    // Scenes/Main.scene.
    Resources::InstallSceneProvider(runtime_);
    // A root of the previous scene; the count of two roots after the load shows that it did not
    // carry over.
    SceneObject::Create("Old");
    SceneWaker::awakes = 0;
    ASSERT_TRUE(runtime_.LoadScene("Main")) << ::testing::PrintToString(Errors());
    EXPECT_EQ(runtime_.activeScene().name(), "Main");
    const auto roots = runtime_.activeScene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "Left");
    // One wake for each of the two components, so none was skipped or woken twice.
    EXPECT_EQ(SceneWaker::awakes, 2);
    for (SceneObject* root : roots) {
        const SceneWaker* waker = root->GetComponent<SceneWaker>();
        ASSERT_NE(waker, nullptr);
        EXPECT_TRUE(waker->partnerActiveInAwake);
        EXPECT_TRUE(waker->partnerLinkedInAwake);
        EXPECT_TRUE(waker->sceneLoadedInAwake);
    }
    const SceneObject* token = roots[1]->transform()->Find("Token")->sceneObject();
    // The nested prefab copy gets its inner reference redirected as well, here to the Token in the
    // scene.
    EXPECT_EQ(token->GetComponent<Marker>()->self.get(), token);
    EXPECT_TRUE(Errors().empty());

    // A broken scene file leaves the current scene as it was.
    folder_.Write("Scenes/Broken.scene",
                  R"({"format": "pennyroad-scene", "version": 1, "roots": [ {"nme": 1} ]})");
    // The misspelt key makes the file invalid. The load returns false, and the scene's name
    // checked next shows that Main was not torn down before the new file had been read.
    EXPECT_FALSE(runtime_.LoadScene("Broken"));
    EXPECT_EQ(runtime_.activeScene().name(), "Main");
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors()[0].find("Scenes/Broken.scene"), std::string::npos);
}

}  // namespace
}  // namespace Engine
