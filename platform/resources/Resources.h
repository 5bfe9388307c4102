#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/reflect/TypeRegistry.h"
#include "platform/resources/ResourceRequest.h"

namespace Engine {

class Object;
class Runtime;

/// Loads assets from the built-in resource folder, the only place it reads.
///
/// A path is relative to the folder, '/'-separated, with or without the file extension:
/// "NodeImgs/3", "Data/Quiz.tsv". Without one, the type's extensions are tried in order; with one,
/// it must be an extension of the requested type. Paths that could leave the folder (absolute,
/// "..", "." or empty segments, backslashes, NUL bytes, or a link pointing outside) are refused.
/// Every failure (refused path, missing file, a file of another type, a decode error) logs one
/// error naming the path and gives null; nothing throws.
///
/// Loaded assets are cached per run (per Runtime) by file and type, so loading again gives the same
/// object. Templates (Load<SceneObject>("Prefabs/Dice") reads Prefabs/Dice.prefab) are built asleep
/// in the runtime's asset scene; copy them with Instantiate. A template or scene file that names
/// an asset or nested prefab whose file is missing or damaged still loads without it: each gap is
/// logged as one error naming the file and the object, and a picture shows magenta
/// (SceneFileReader, ResourceSceneFiles).
///
/// `UnloadUnusedAssets` frees every cached asset nothing refers to any more. An asset counts as
/// referenced while a Ref<> to it exists anywhere (in a component field, a request, a variable):
/// the weak references share the object's handle, whose use count tells. Raw pointers do NOT keep an
/// asset: code that keeps one across an unload must hold a Ref. A template counts as referenced
/// while any Ref points at one of its objects or components from outside the template itself.
///
/// Main thread only, except where noted. Everything but SetFolder needs a running engine.
class Resources {
public:
    /// The folder to read (the program passes what ResourceFolder found; tests a folder they
    /// filled). Process-wide; assets already cached stay cached. Until it is called, the folder is
    /// the one ResourceFolder's default search finds.
    static void SetFolder(std::filesystem::path folder);
    static std::filesystem::path Folder();

    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path, TypeOf<T>()));
    }
    /// The asset at `path` of `type` or a type derived from it (Object: any type, the first loader
    /// registered that finds a file).
    static Object* Load(std::string_view path, const TypeInfo& type);
    /// As above; a type that is not registered with the reflection gives an error.
    static Object* Load(std::string_view path, std::type_index type);
    /// As Load, but silent: the reason for a null result goes to `error` (when given) instead of
    /// the log, for callers that report it themselves or treat "not there" as normal.
    static Object* TryLoad(std::string_view path, const TypeInfo& type, std::string* error = nullptr);

    /// Starts an asynchronous load: the file is read and decoded on ThreadPool::Shared() and the
    /// asset made on the main thread during a frame (see ResourceRequest). Failures are logged as
    /// for Load and complete the request with null.
    template <class T>
    static ResourceRequest<T> LoadAsync(std::string_view path) {
        return ResourceRequest<T>(LoadAsync(path, TypeOf<T>()));
    }
    static std::shared_ptr<ResourceRequestState> LoadAsync(std::string_view path, const TypeInfo& type);
    /// As LoadAsync, but silent, as TryLoad is: a request that completes with null has the reason
    /// in its `error()` instead of a log line, for callers to whom "not there" is an answer.
    template <class T>
    static ResourceRequest<T> TryLoadAsync(std::string_view path) {
        return ResourceRequest<T>(TryLoadAsync(path, TypeOf<T>()));
    }
    static std::shared_ptr<ResourceRequestState> TryLoadAsync(std::string_view path, const TypeInfo& type);

    /// Frees the cached assets nothing references (see above); returns how many were freed.
    static std::size_t UnloadUnusedAssets();

    /// The path `asset` was loaded from, without its extension when that loads it again, as
    /// Load takes it ("NodeImgs/3"); "" for anything the resource folder did not give.
    static std::string PathOf(const Object* asset);

    /// Makes Runtime::LoadScene("Main") build resources' Scenes/Main.scene. Done when the resource
    /// cache of a runtime is first made, so calling it is only needed before any other load.
    static void InstallSceneProvider(Runtime& runtime);
};

}  // namespace Engine
