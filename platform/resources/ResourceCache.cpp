/*
 * Turns resource paths into live engine assets and shares one object per file and type until
 * nothing refers to it. A load resolves the path to a file and a loader, looks in the cache, reads
 * and decodes the bytes, and has the loader create the object, which Adopt then files.
 * Asynchronous loads read and decode on a pool thread and do the rest on the main thread; the
 * cache has no lock, so its indexes must be used there only. `byKey_` and `byObject_` hold raw
 * pointers to entries owned by `entries_`, so the three must change together. Owned assets live in
 * their entry, while prefab trees live in the runtime's asset scene.
 */
#include "platform/resources/ResourceCache.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

#include "platform/log/LogConsole.h"
#include "platform/reflect/ObjectReferences.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/resources/AssetLoaders.h"
#include "platform/resources/ResourceSceneFiles.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scenefile/SceneFileDocument.h"
#include "platform/scenefile/SceneFileReader.h"
#include "platform/tasks/SynchronizationContext.h"
#include "platform/tasks/ThreadPool.h"

namespace Engine {

namespace {

/// The name of the stand-in pictures, as messages show it ("the magenta placeholder stands in").
constexpr const char* kPlaceholderName = "magenta placeholder";

/// No file of the game comes near this; a larger one is refused rather than read into memory.
constexpr std::uintmax_t kMaximumFileSize = 256u * 1024u * 1024u;

/// A path as it can be shown in one log line: control characters (a NUL, a newline) become '?'.
std::string Printable(std::string_view path) {
    std::string shown(path);
    // The cast matters where char is signed: the bytes of a UTF-8 letter, 0x80 and up, would
    // otherwise be negative and turn into '?'.
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return "'" + shown + "'";
}

/// Refuses anything that could name a file outside the folder, before the file system is asked.
bool CheckPath(std::string_view path, std::string& error) {
    // The first reason found wins. This looks at the text alone; links on disk are followed later
    // by IsInside.
    const char* why = nullptr;
    if (path.empty()) {
        why = "the path is empty";
    } else if (path.find('\0') != std::string_view::npos) {
        why = "the path contains a NUL byte";
    } else if (path.find('\\') != std::string_view::npos) {
        why = "the path contains a backslash (resource paths are '/'-separated)";
    } else if (path.front() == '/') {
        why = "the path is absolute; resource paths are relative to the resource folder";
    } else {
        // Whole segments are compared, so "a/../b" is refused while a file named "..a" is allowed.
        // A trailing slash leaves an empty last segment, so "Icons/" is refused too.
        std::string_view rest = path;
        while (!why) {
            const auto slash = rest.find('/');
            const std::string_view segment = rest.substr(0, slash);
            if (segment == "..") {
                why = "the path leads out of the resource folder";
            } else if (segment.empty() || segment == ".") {
                why = "the path has an empty or '.' segment";
            }
            if (slash == std::string_view::npos) {
                break;
            }
            rest = rest.substr(slash + 1);
        }
    }
    if (why) {
        error = "refused path " + Printable(path) + ": " + why;
        return false;
    }
    return true;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsRegularFile(const std::filesystem::path& path) {
    // A file system error, such as a folder that may not be entered, counts as no file instead of
    // throwing.
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

/// True when `file` (after following links) lies inside `folder`.
bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code error;
    // canonical() fails for a path that does not exist, so a missing file or folder counts as
    // outside.
    const auto realFile = std::filesystem::canonical(file, error);
    if (error) {
        return false;
    }
    const auto realFolder = std::filesystem::canonical(folder, error);
    if (error) {
        return false;
    }
    // The paths are compared part by part and not as text: "/data/res2/a.png" begins with the
    // letters of "/data/res" but is not inside it.
    const auto [folderEnd, fileAt] =
        std::mismatch(realFolder.begin(), realFolder.end(), realFile.begin(), realFile.end());
    return folderEnd == realFolder.end();
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::error_code error;
    // The size is asked for before the buffer is made, so the limit applies before any memory is
    // reserved.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        throw std::runtime_error("cannot read the file: " + error.message());
    }
    if (size > kMaximumFileSize) {
        throw std::runtime_error("the file is larger than " + std::to_string(kMaximumFileSize) + " bytes");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open the file");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken ends up here, so a loader never sees a buffer
    // with an unread tail. An empty file passes and gives an empty vector.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        throw std::runtime_error("the file could not be read whole");
    }
    return bytes;
}

std::string TypeName(const TypeInfo& type) {
    return type.Name();
}

/// Counts the references held by the fields of `value` that point at `inside`.
std::size_t CountInnerReferences(const ValueRef& value, const std::unordered_set<const Object*>& inside) {
    // Two fields pointing at the same object count twice, because each of them holds its own share
    // of the handle. IsReferenced relies on this.
    std::size_t count = 0;
    ForEachObjectReference(value, [&](const ValueRef& reference) {
        const Object* target = reference.ReferencedObject();
        count += target && inside.contains(target) ? 1 : 0;
    });
    return count;
}

// Lists the object before its children and leaves out children that are already destroyed, with
// all below them.
void CollectTree(SceneObject& object, std::vector<SceneObject*>& objects) {
    objects.push_back(&object);
    for (int i = 0; i < object.childCount(); ++i) {
        if (SceneObject* child = object.GetChild(i); child && child->IsAlive()) {
            CollectTree(*child, objects);
        }
    }
}

}  // namespace

ResourceCache::ResourceCache(Runtime& runtime)
    : runtime_(runtime), alive_(std::make_shared<ResourceCache*>(this)) {
    // The runtime asks this provider for scenes by name; BuildScene returns false for names that
    // are not its own.
    runtime_.AddSceneProvider([this](std::string_view name) { return BuildScene(name); });
}

ResourceCache::~ResourceCache() {
    // Finished background loads hold only a weak pointer to `alive_`. Once it is reset, their
    // main-thread step finds it expired and leaves the cache alone.
    alive_.reset();
    // Templates belong to the asset scene, which the runtime has already emptied; owned assets go
    // now, clearing their handles.
    entries_.clear();
}

std::string ResourceCache::Key(const std::string& file, std::type_index type) {
    // The type is part of the key because one file can give several assets: "Panel.png" may be
    // cached as a Texture2D and as a Sprite side by side.
    return file + '\n' + type.name();
}

// Fills `resolved` with the loader and file for `path`, or returns false with a reason in `error`.
// `notFound` is set only when no file is there; a refused path, a type without a loader or a file
// of another type leaves it as it was, so callers must start it at false.
bool ResourceCache::Resolve(std::string_view path, const TypeInfo& type, Resolved& resolved,
                            std::string& error, bool* notFound) const {
    if (!CheckPath(path, error)) {
        return false;
    }
    const std::filesystem::path folder = Resources::Folder();
    if (folder.empty()) {
        error = "no resource folder to load " + Printable(path) + " from";
        return false;
    }
    const auto candidates = AssetLoaders::For(type);
    if (candidates.empty()) {
        error = "cannot load " + Printable(path) + ": no loader reads a " + TypeName(type);
        return false;
    }
    const std::string text(path);
    const auto slash = text.rfind('/');
    const auto dot = text.rfind('.');
    // A dot counts only in the last segment and not as its first character after a slash. "a.b/c"
    // has its dot at 1 before the slash at 3, and "a/.png" has it right behind the slash, so
    // neither has an extension.
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string extension = hasDot ? Lower(std::string_view(text).substr(dot)) : std::string();

    // Both ways of finding a file end here, so the check that follows links applies to each of
    // them.
    auto finish = [&](const std::shared_ptr<const AssetLoader>& loader, const std::string& file,
                      const std::string& stem, bool given) {
        resolved.loader = loader;
        resolved.file = file;
        resolved.path = stem;
        resolved.absolute = folder / file;
        resolved.extensionGiven = given;
        if (!IsInside(resolved.absolute, folder)) {
            error = "refused path " + Printable(path) + ": it leads out of the resource folder";
            return false;
        }
        return true;
    };

    // An extension no loader knows is taken as part of the name: "Map.v2" goes on to the search
    // below and can find "Map.v2.png".
    if (hasDot && AssetLoaders::IsKnownExtension(extension)) {
        const std::string stem = text.substr(0, dot);
        for (const auto& loader : candidates) {
            if (std::find(loader->extensions.begin(), loader->extensions.end(), extension) !=
                loader->extensions.end()) {
                // The loader was chosen by the lower-case extension, but the file is looked up
                // under the name as given, so "A.PNG" asks the disk for "A.PNG".
                if (!IsRegularFile(folder / text)) {
                    error = "no file " + Printable(path) + " in the resource folder";
                    if (notFound) {
                        *notFound = true;
                    }
                    return false;
                }
                return finish(loader, text, stem, true);
            }
        }
        // The extension is known, but no loader of the requested type reads it. The message names
        // the types that do, and the disk is not asked.
        std::string readers;
        for (const auto& loader : AssetLoaders::All()) {
            if (std::find(loader->extensions.begin(), loader->extensions.end(), extension) !=
                loader->extensions.end()) {
                readers += (readers.empty() ? "" : " or ") + loader->typeInfo->Name();
            }
        }
        error =
            Printable(path) + " is not a " + TypeName(type) + ": " + extension + " files load as " + readers;
        return false;
    }

    std::string tried;
    // The first existing file wins, by loader order and then by extension order. As a TextAsset,
    // "items" finds "items.txt" before "items.json" when both exist.
    for (const auto& loader : candidates) {
        for (const std::string& ext : loader->extensions) {
            if (IsRegularFile(folder / (text + ext))) {
                return finish(loader, text + ext, text, false);
            }
            // Texture2D and Sprite both read ".png", so an extension already listed is skipped.
            // Looking for it with a space behind it, or at the very end, keeps a short extension
            // from matching the start of a longer one.
            if (tried.find(ext + " ") == std::string::npos && !tried.ends_with(ext)) {
                tried += (tried.empty() ? "" : " ") + ext;
            }
        }
    }
    // Nothing of the requested type: say so plainly when the name is a file of another type.
    for (const auto& loader : AssetLoaders::All()) {
        for (const std::string& ext : loader->extensions) {
            if (IsRegularFile(folder / (text + ext))) {
                // A file with this name exists, so `notFound` stays untouched: the request is
                // wrong, not the folder.
                error = Printable(path) + " is a " + loader->typeInfo->Name() + " (" + text + ext +
                        "), not a " + TypeName(type);
                return false;
            }
        }
    }
    error =
        "no " + TypeName(type) + " at " + Printable(path) + " in the resource folder (tried " + tried + ")";
    if (notFound) {
        *notFound = true;
    }
    return false;
}

// The type must match exactly. Callers that asked for a base type pass the type of the loader
// Resolve chose.
Object* ResourceCache::Find(const std::string& file, std::type_index type) const {
    const auto it = byKey_.find(Key(file, type));
    if (it == byKey_.end()) {
        return nullptr;
    }
    const Entry& entry = *it->second;
    // An asset someone destroyed is loaded afresh.
    if (entry.owned ? !entry.owned->IsAlive() : !entry.tree) {
        // The dead entry stays in the indexes until Adopt replaces it or UnloadUnusedAssets drops
        // it.
        return nullptr;
    }
    return entry.object;
}

// Takes ownership of a freshly made asset and files it in all three containers. It also settles
// the path PathOf will report.
Object* ResourceCache::Adopt(const Resolved& resolved, LoadedAsset loaded) {
    auto entry = std::make_unique<Entry>();
    entry->file = resolved.file;
    entry->type = resolved.loader->type;
    entry->loadPath = resolved.path;
    if (resolved.extensionGiven) {
        // The short form is what PathOf gives only when it finds this same file again: no
        // extension tried before this one may name a file too.
        const std::string given = resolved.file.substr(resolved.path.size());
        // The short form only ever appends the registered lower-case extensions, so a file given
        // as "A.PNG" keeps its full name.
        bool shortFindsIt = Lower(given) == given;
        // Example: "items.json" was given and "items.txt" exists too. ".txt" comes before ".json"
        // in the loader's list, so "items" would find the wrong file and the load path stays
        // "items.json".
        for (const std::string& ext : resolved.loader->extensions) {
            if (ext == given) {
                break;
            }
            if (IsRegularFile(Resources::Folder() / (resolved.path + ext))) {
                shortFindsIt = false;
                break;
            }
        }
        if (!shortFindsIt) {
            entry->loadPath = resolved.file;
        }
    }
    if (loaded.owned) {
        entry->object = loaded.owned.get();
        entry->owned = std::move(loaded.owned);
    } else {
        entry->object = loaded.tree;
        entry->tree = loaded.tree;
    }
    // Taken now because `entry` is null once it has moved into `entries_`.
    Object* object = entry->object;
    const std::string key = Key(entry->file, entry->type);
    if (const auto old = byKey_.find(key); old != byKey_.end()) {
        // A destroyed asset of the same key: forget it, its object is gone.
        Entry* stale = old->second;
        // This must come before the new entry is filed: the new object may have been given the
        // address of the destroyed one, and a later erase would remove it instead. `stale->object`
        // is also read before the next line frees the entry.
        byObject_.erase(stale->object);
        std::erase_if(entries_, [&](const auto& e) { return e.get() == stale; });
    }
    byKey_[key] = entry.get();
    byObject_[object] = entry.get();
    entries_.push_back(std::move(entry));
    return object;
}

Object* ResourceCache::Share(const std::string& file, const TypeInfo& type,
                             const std::function<std::unique_ptr<Object>()>& make) {
    // Called by a loader's create step, so this can run in the middle of Create for another asset
    // of the same file.
    if (Object* cached = Find(file, type.CppType())) {
        return cached;
    }
    const auto loaders = AssetLoaders::For(type);
    Resolved resolved;
    for (const auto& loader : loaders) {
        // Only the exact type will do, not a derived one: Adopt files the asset under the loader's
        // type, and the next Find looks for `type` itself.
        if (loader->type == type.CppType()) {
            resolved.loader = loader;
        }
    }
    if (!resolved.loader) {
        throw std::runtime_error("no loader reads a " + type.Name());
    }
    resolved.file = file;
    const auto dot = file.rfind('.');
    resolved.path = dot == std::string::npos ? file : file.substr(0, dot);
    // `file` carries its extension, so Adopt must check whether the short form would lead back to
    // it.
    resolved.extensionGiven = true;
    // If `make` throws, nothing has been filed yet, and the exception reaches the handler in
    // Create around the outer loader.
    return Adopt(resolved, LoadedAsset{make(), nullptr});
}

Object* ResourceCache::Create(const Resolved& resolved, const std::shared_ptr<const void>& decoded,
                              std::string& error) {
    try {
        // The loader gets this cache as its context and may adopt further assets before it
        // returns. If it fails after that, as a sprite could after sharing its texture, those stay
        // cached.
        LoadedAsset loaded = resolved.loader->create(resolved.file, resolved.path, decoded, *this);
        if (!loaded.owned && !loaded.tree) {
            error = "cannot load " + Printable(resolved.file) + ": its loader made nothing";
            return nullptr;
        }
        return Adopt(resolved, std::move(loaded));
    } catch (const std::exception& failure) {
        error = "cannot load " + Printable(resolved.file) + " as a " + resolved.loader->typeInfo->Name() +
                ": " + failure.what();
        return nullptr;
    }
}

// `unavailable` becomes true for a missing file and for one that cannot be read, decoded or built,
// and false for a request that Resolve refuses for another reason. A cache hit leaves it as the
// caller set it.
Object* ResourceCache::Load(std::string_view path, const TypeInfo& type, std::string& error,
                            bool* unavailable) {
    // The folder is part of the request, so a change of resource folder does not reuse old
    // answers. NUL works as separator because only resolved requests are stored and CheckPath
    // refuses paths containing one.
    std::string request = Resources::Folder().native();
    request.append(1, '\0').append(path).append(1, '\0').append(type.Name());
    // A repeated request for a live asset is answered without touching the disk. If the asset is
    // gone, the path is resolved again, since the files may have changed.
    if (const auto known = resolvedRequests_.find(request); known != resolvedRequests_.end()) {
        if (Object* cached = Find(known->second.file, known->second.loader->type)) {
            return cached;
        }
    }
    bool notFound = false;
    Resolved resolved;
    if (!Resolve(path, type, resolved, error, &notFound)) {
        if (unavailable) {
            *unavailable = notFound;
        }
        return nullptr;
    }
    resolvedRequests_[request] = resolved;
    // The second look catches the same file requested in another way: "Panel" and "Panel.png" are
    // different requests but share one entry.
    if (Object* cached = Find(resolved.file, resolved.loader->type)) {
        return cached;
    }
    // From here on the file is there: whatever fails is the file's own fault.
    if (unavailable) {
        *unavailable = true;
    }
    std::shared_ptr<const void> decoded;
    try {
        // Reading and decoding both run on the calling thread here, and both report failure by
        // throwing.
        decoded = resolved.loader->decode(resolved.file, ReadBytes(resolved.absolute));
    } catch (const std::exception& failure) {
        error = "cannot load " + Printable(resolved.file) + " as a " + resolved.loader->typeInfo->Name() +
                ": " + failure.what();
        return nullptr;
    }
    Object* asset = Create(resolved, decoded, error);
    if (asset && unavailable) {
        *unavailable = false;
    }
    return asset;
}

namespace {

/// A failed asynchronous load: logged, or kept in the request for a silent one.
void ReportAsyncFailure(ResourceRequestState& state, const std::string& error, bool logFailures) {
    if (logFailures) {
        LogConsole::Error("Resources.LoadAsync: " + error);
    } else {
        state.error = error;
    }
}

}  // namespace

// Returns the request at once; its completion comes through the main context, even for a refused
// path or a cached asset, so callers can attach to it first.
std::shared_ptr<ResourceRequestState> ResourceCache::LoadAsync(std::string_view path, const TypeInfo& type,
                                                               bool logFailures) {
    auto state = std::make_shared<ResourceRequestState>();
    state->path = std::string(path);
    // Each posted step holds the context by shared pointer, so a worker that finishes late still
    // has a valid one to post to.
    const std::shared_ptr<SynchronizationContext> main = runtime_.mainContext().shared_from_this();
    std::weak_ptr<ResourceCache*> alive = alive_;

    Resolved resolved;
    std::string error;
    if (!Resolve(path, type, resolved, error)) {
        // The reason is logged or stored right away, while the completion waits for the posted
        // step.
        ReportAsyncFailure(*state, error, logFailures);
        main->Post([state] { state->Complete(nullptr); });
        return state;
    }
    if (Object* cached = Find(resolved.file, resolved.loader->type)) {
        // Already loaded, but still completed in the frame loop, as every asynchronous load is.
        main->Post([state, asset = Ref<Object>(cached)] { state->Complete(asset.get()); });
        return state;
    }
    // Everything is captured by value because this runs after LoadAsync has returned. It does not
    // touch the cache, which belongs to the main thread.
    auto work = [resolved, state, main, alive, logFailures] {
        std::shared_ptr<const void> decoded;
        std::string failure;
        try {
            // Failures are kept as text and passed on, so FinishAsync can report them on the main
            // thread.
            decoded = resolved.loader->decode(resolved.file, ReadBytes(resolved.absolute));
        } catch (const std::exception& e) {
            failure = "cannot load " + Printable(resolved.file) + " as a " +
                      resolved.loader->typeInfo->Name() + ": " + e.what();
        }
        // Reading and decoding are over; creating the object on the main thread is what remains.
        state->progress.store(0.9f);
        // Work posted after the run ended is dropped by the closed context; the cache check covers
        // a runtime that is being torn down while the context still drains.
        main->Post([resolved, decoded = std::move(decoded), failure, state, alive, logFailures] {
            if (const auto cache = alive.lock()) {
                (*cache)->FinishAsync(resolved, decoded, failure, state, logFailures);
            }
        });
    };
    // `work` is passed without moving it, because the fallback needs it again when the pool
    // refuses.
    if (!ThreadPool::Shared().Post(work)) {
        // The pool is shutting down; the work still completes, on the main thread's next drain.
        main->Post(work);
    }
    return state;
}

void ResourceCache::FinishAsync(const Resolved& resolved, std::shared_ptr<const void> decoded,
                                const std::string& decodeError,
                                const std::shared_ptr<ResourceRequestState>& state, bool logFailures) {
    // Another load may have made the asset meanwhile; the cache keeps one object per file and type.
    if (Object* cached = Find(resolved.file, resolved.loader->type)) {
        // This comes before the decode error is looked at, so the request succeeds when another
        // load has delivered the asset, even if its own decoding failed. The decoded data is then
        // dropped.
        state->Complete(cached);
        return;
    }
    if (!decodeError.empty()) {
        // The error is stored before Complete, so it is already there for whoever reacts to the
        // completion. The create failure below keeps the same order.
        ReportAsyncFailure(*state, decodeError, logFailures);
        state->Complete(nullptr);
        return;
    }
    std::string error;
    Object* asset = Create(resolved, decoded, error);
    if (!asset) {
        ReportAsyncFailure(*state, error, logFailures);
    }
    state->Complete(asset);
}

// Parses the prefab file anew on each call and neither uses nor fills the cache, so no scene
// objects are made. `unavailable` has the meaning it has in Load.
std::shared_ptr<const SceneFileDocument> ResourceCache::ReadPrefabDocument(std::string_view path,
                                                                           std::string& error,
                                                                           bool* unavailable) const {
    bool notFound = false;
    Resolved resolved;
    if (!Resolve(path, TypeOf<SceneObject>(), resolved, error, &notFound)) {
        if (unavailable) {
            *unavailable = notFound;
        }
        return nullptr;
    }
    // The file is there; one that cannot be read or parsed as a prefab file is damaged.
    if (unavailable) {
        *unavailable = true;
    }
    try {
        const std::vector<std::uint8_t> bytes = ReadBytes(resolved.absolute);
        // The text is only a view of `bytes`, which must therefore outlive the parsing.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto document = SceneFileDocument::Parse(text, resolved.file, error);
        if (document && unavailable) {
            *unavailable = false;
        }
        return document;
    } catch (const std::exception& failure) {
        error = Printable(resolved.file) + ": " + failure.what();
        return nullptr;
    }
}

Object* ResourceCache::Placeholder(const TypeInfo& type) {
    const bool sprite = &type == &TypeOf<Sprite>();
    if (!sprite && &type != &TypeOf<Texture2D>()) {
        return nullptr;
    }
    if (!placeholderTexture_) {
        // Large enough to be seen where a picture is drawn at its own size (a world sprite at 100
        // pixels a unit); a UI image stretches it over its rectangle anyway.
        constexpr int kSide = 64;
        auto texture = std::make_unique<Texture2D>(kPlaceholderName, kSide, kSide,
                                                   Texture2D::MagentaPixels(kSide, kSide));
        // The sprite is built while the local pointer still owns the texture. Moving that pointer
        // does not move the texture, so the sprite's pointer stays good. `placeholderTexture_` is
        // set last, so if building the sprite throws, the next call starts afresh.
        placeholderSprite_ =
            std::make_unique<Sprite>(kPlaceholderName, texture.get(),
                                     Rect(0.0f, 0.0f, static_cast<float>(kSide), static_cast<float>(kSide)));
        placeholderTexture_ = std::move(texture);
    }
    return sprite ? placeholderSprite_.get() : placeholderTexture_.get();
}

bool ResourceCache::IsReferenced(const Entry& entry) const {
    if (entry.owned) {
        // The asset itself accounts for one share of its handle; any further one is a reference
        // from elsewhere.
        return entry.owned->Handle().use_count() > 1;
    }
    SceneObject* root = entry.tree.get();
    if (!root) {
        return false;
    }
    // Every weak reference to an object of the template shares that object's handle; those the
    // template's own fields hold (a board's squares pointing at each other) do not count, nor does
    // the cache's own reference to the root.
    std::vector<SceneObject*> objects;
    CollectTree(*root, objects);
    std::unordered_set<const Object*> inside;
    std::vector<Component*> components;
    for (SceneObject* object : objects) {
        inside.insert(object);
        for (Component* component : object->GetAllComponents()) {
            inside.insert(component);
            components.push_back(component);
        }
    }
    std::size_t references = 0;
    for (const Object* object : inside) {
        // One share of each handle is the object's own, so it is taken off before the references
        // are added up.
        references += static_cast<std::size_t>(object->Handle().use_count() - 1);
    }
    std::size_t own = 1;  // entry.tree
    for (Component* component : components) {
        // The field walk needs the component's real type and the address where that full object
        // starts, which is what dynamic_cast<void*> gives. References held by a component of an
        // unregistered type are not found here, so they count as outside ones and keep the
        // template loaded.
        if (const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*component)))) {
            own += CountInnerReferences(ValueRef(dynamic_cast<void*>(component), *type), inside);
        }
    }
    // Example: two components point at each other and the cache holds the root. That makes 3
    // references, and `own` is 1 + 2 = 3, so the template is unused. One outside reference makes
    // it 4 > 3 and keeps it.
    return references > own;
}

std::size_t ResourceCache::UnloadUnusedAssets() {
    std::size_t freed = 0;
    // Freeing one asset can release the last reference to another (a sprite's texture, a
    // template's materials), so go round until nothing more is freed.
    for (bool again = true; again;) {
        again = false;
        // `i` moves on only past an entry that is kept; after an erase, the next entry has slid
        // into the same place.
        for (std::size_t i = 0; i < entries_.size();) {
            Entry& entry = *entries_[i];
            const bool gone = entry.owned ? !entry.owned->IsAlive() : !entry.tree;
            if (!gone && IsReferenced(entry)) {
                ++i;
                continue;
            }
            // The entry is lifted out first because its file, type and object are still needed to
            // clear the indexes. They are clear before the asset is destroyed, so nothing can find
            // it half gone.
            std::unique_ptr<Entry> owned = std::move(entries_[i]);
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            byKey_.erase(Key(owned->file, owned->type));
            byObject_.erase(owned->object);
            // Entries whose asset was already destroyed are dropped without being counted, and
            // they do not call for another round.
            if (!gone) {
                ++freed;
                again = true;
                if (SceneObject* root = owned->tree.get()) {
                    // The cache lets go of its own reference before the tree is destroyed; `root`
                    // was copied for that purpose.
                    owned->tree.reset();
                    runtime_.DestroyImmediate(root);
                }
            }
            owned.reset();
        }
    }
    return freed;
}

// Gives the path that loads this asset again, as Adopt chose it, or an empty string for an object
// that is not in the cache.
std::string ResourceCache::PathOf(const Object* asset) const {
    const auto it = byObject_.find(asset);
    return it == byObject_.end() ? std::string() : it->second->loadPath;
}

std::optional<std::vector<std::uint8_t>> ResourceCache::ReadCompanion(const std::string& file,
                                                                      const std::string& suffix) {
    const std::filesystem::path folder = Resources::Folder();
    std::string error;
    // A name the path rules refuse counts as having no companion, whereas a link leading out of
    // the folder, below, is an error the caller gets to report.
    if (folder.empty() || !CheckPath(file + suffix, error)) {
        return std::nullopt;
    }
    const std::filesystem::path companion = folder / (file + suffix);
    if (!IsRegularFile(companion)) {
        return std::nullopt;
    }
    if (!IsInside(companion, folder)) {
        throw std::runtime_error(file + suffix + " points outside the resource folder");
    }
    return ReadBytes(companion);
}

bool ResourceCache::BuildScene(std::string_view name) {
    std::string error;
    // The name may hold folders: "Menu/Main" becomes "Scenes/Menu/Main.scene". CheckPath sees the
    // finished path, so a name with ".." in it is turned away without a message.
    const std::string path = "Scenes/" + std::string(name) + ".scene";
    if (!CheckPath(path, error)) {
        return false;
    }
    const std::filesystem::path folder = Resources::Folder();
    const std::filesystem::path file = folder / path;
    // Not a scene of the resource folder: another provider may know the name.
    if (folder.empty() || !IsRegularFile(file) || !IsInside(file, folder)) {
        return false;
    }
    std::shared_ptr<const SceneFileDocument> document;
    try {
        const std::vector<std::uint8_t> bytes = ReadBytes(file);
        document = SceneFileDocument::Parse(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, error);
    } catch (const std::exception& failure) {
        // An unreadable file leaves `document` null just as a failed parse does, so both are
        // logged in one place.
        error = path + ": " + failure.what();
    }
    if (!document) {
        LogConsole::Error("LoadScene: " + error);
        return false;
    }
    SceneFileReader reader(ResourceSceneFiles::Sources());
    // The objects go straight into the active scene, so the document is parsed in full before the
    // scene is touched.
    if (!reader.ReadScene(*document, runtime_.activeScene())) {
        LogConsole::Error("LoadScene: " + reader.error());
        return false;
    }
    // Parts the reader had to leave out are logged one by one, but the scene still counts as
    // built.
    for (const std::string& gap : reader.omissions()) {
        LogConsole::Error("LoadScene: " + gap);
    }
    return true;
}

}  // namespace Engine
