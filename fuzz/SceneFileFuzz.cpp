// Scene and prefab files are content, edited by hand and by tools: any bytes must build a tree or
// be refused with one line, a refusal must leave nothing behind, and a built tree must write out
// to a file that builds the same tree again.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/json/JsonDocument.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Object.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scenefile/SceneFileDocument.h"
#include "platform/scenefile/SceneFileReader.h"
#include "platform/scenefile/SceneFileSources.h"
#include "platform/scenefile/SceneFileWriter.h"

namespace {

Engine::Runtime* g_runtime = nullptr;

// The input being read, so that it can name itself as a nested prefab ("Prefabs/Self"): a cycle
// the reader must find.
std::string_view g_input;

// One small prefab other files can nest, so instances and overrides get exercised.
constexpr std::string_view kPiece = R"({"format": "pennyroad-prefab", "version": 1, "root":
    {"name": "Piece", "children": [{"name": "Body", "children": [{"name": "Shadow"}]}]}})";

Engine::SceneFileSources Sources() {
    Engine::SceneFileSources sources;
    sources.prefab =
        [](std::string_view path,
           Engine::SceneFileLookupError& error) -> std::shared_ptr<const Engine::SceneFileDocument> {
        if (path == "Prefabs/Piece") {
            return Engine::SceneFileDocument::Parse(kPiece, "Prefabs/Piece.prefab", error.reason);
        }
        if (path == "Prefabs/Self") {
            return Engine::SceneFileDocument::Parse(g_input, "Prefabs/Self.prefab", error.reason);
        }
        // Any other name is missing content, which a read leaves out and goes on; names under
        // "Refused/" are wrong names, which fail the read.
        error.reason = "no such prefab";
        error.unavailable = !path.starts_with("Refused/");
        return nullptr;
    };
    sources.asset = [](std::string_view path, const Engine::TypeInfo&,
                       Engine::SceneFileLookupError& error) -> Engine::Object* {
        error.reason = "no assets while fuzzing";
        error.unavailable = !path.starts_with("Refused/");
        return nullptr;
    };
    return sources;
}

// Two written files alike but for the last bits of their numbers.
bool SameValue(const Engine::Json& a, const Engine::Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return x == y || std::fabs(x - y) <= 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.type() != b.type() || a.size() != b.size()) {
        return false;
    }
    if (a.is_object()) {
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key() || !SameValue(i.value(), j.value())) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!SameValue(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

bool SameFile(const std::string& a, const std::string& b) {
    const auto x = Engine::JsonDocument::Parse(a);
    const auto y = Engine::JsonDocument::Parse(b);
    return x && y && SameValue(*x, *y);
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "SceneFileFuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void CheckRefusal(std::string_view text, const Engine::SceneFileReader& reader, Engine::Scene& scene) {
    if (reader.error().empty()) {
        Fail("a refusal without a reason", std::string(text));
    }
    // Names and values quoted from the file reach the message with their control characters
    // escaped, so a refusal is always one line.
    if (reader.error().find_first_of("\r\n") != std::string::npos) {
        Fail("a refusal must give exactly one line", reader.error());
    }
    if (scene.rootCount() != 0) {
        Fail("a refused file left objects behind", reader.error());
    }
}

// What a read left out is reported one line each, like a refusal.
void CheckOmissions(const Engine::SceneFileReader& reader) {
    for (const std::string& gap : reader.omissions()) {
        if (gap.empty() || gap.find_first_of("\r\n") != std::string::npos) {
            Fail("a gap must be reported in exactly one line", gap);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogConsole::SetStandardErrorEnabled(false);
    g_runtime = new Engine::Runtime;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    g_input = text;
    Engine::Scene& scene = g_runtime->assetScene();
    Engine::SceneFileReader reader(Sources());
    Engine::SceneFileWriter writer;

    if (text.find("pennyroad-scene") != std::string_view::npos) {
        if (!reader.ReadSceneText(text, "Fuzz.scene", scene)) {
            CheckRefusal(text, reader, scene);
            return 0;
        }
        CheckOmissions(reader);
        const std::string written = writer.WriteScene(scene);
        const bool exact = writer.warnings().empty();
        for (Engine::SceneObject* root : scene.GetRootGameObjects()) {
            Engine::Object::DestroyImmediate(root);
        }
        if (!reader.ReadSceneText(written, "Written.scene", scene)) {
            Fail("a written scene does not read back", reader.error() + "\n" + written);
        }
        const std::string again = writer.WriteScene(scene);
        for (Engine::SceneObject* root : scene.GetRootGameObjects()) {
            Engine::Object::DestroyImmediate(root);
        }
        if (exact && !SameFile(written, again)) {
            Fail("a written scene reads back as another scene", written + "\n----\n" + again);
        }
        return 0;
    }

    Engine::SceneObject* root = reader.ReadPrefabText(text, "Fuzz.prefab", scene, "Prefabs/Fuzz");
    if (root == nullptr) {
        CheckRefusal(text, reader, scene);
        return 0;
    }
    if (!reader.error().empty()) {
        Fail("a built prefab with an error", reader.error());
    }
    CheckOmissions(reader);
    const std::string written = writer.WritePrefab(*root);
    const bool exact = writer.warnings().empty();
    Engine::Object::DestroyImmediate(root);

    // Reading renormalises rotations, which moves their last bits on every trip: the files are
    // compared with a tolerance for numbers.
    Engine::SceneObject* reread = reader.ReadPrefabText(written, "Written.prefab", scene);
    if (reread == nullptr) {
        Fail("a written prefab does not read back", reader.error() + "\n" + written);
    }
    const std::string again = writer.WritePrefab(*reread);
    Engine::Object::DestroyImmediate(reread);
    if (exact && !SameFile(written, again)) {
        Fail("a written prefab reads back as another prefab", written + "\n----\n" + again);
    }
    if (scene.rootCount() != 0) {
        Fail("objects left behind after destroying what was read", written);
    }
    return 0;
}
