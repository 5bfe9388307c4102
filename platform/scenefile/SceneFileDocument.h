#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// A parsed scene or prefab file, checked as far as its header goes: a JSON object whose "format"
/// is "pennyroad-prefab" (with a "root" object) or "pennyroad-scene" (with a "roots" array), and
/// whose "version" is 1. The tree itself is checked while SceneFileReader builds it.
///
/// Parsing is pure work on text, so it may run on a worker thread; the document is immutable after
/// that and may be shared between reads. The JSON model stays inside the scene-file code.
class SceneFileDocument {
public:
    enum class Kind { Prefab, Scene };
    static constexpr int kVersion = 1;
    /// Files are read whole into memory; anything larger than this is refused before parsing.
    static constexpr std::size_t kMaximumFileSize = 64u * 1024u * 1024u;

    /// Parses `text`, the contents of `fileName` (the name error messages use, usually the resource
    /// path with its extension). Null, with a one-line reason naming the file in `error`, for a JSON
    /// syntax error (with its line and column) or a wrong header.
    static std::shared_ptr<const SceneFileDocument> Parse(std::string_view text, std::string fileName,
                                                          std::string& error);
    /// `message` with its control characters written as escapes ("\\n", "\\x1b"): names and
    /// strings quoted from a file must not break a message over several lines.
    static std::string OneLine(std::string_view message);

    ~SceneFileDocument();
    SceneFileDocument(const SceneFileDocument&) = delete;
    SceneFileDocument& operator=(const SceneFileDocument&) = delete;

    const std::string& fileName() const { return fileName_; }
    Kind kind() const { return kind_; }

    /// The JSON tree, for the reader; defined in the .cpp files of this folder only.
    struct Json;
    const Json& json() const { return *json_; }

private:
    static std::shared_ptr<const SceneFileDocument> ParseDocument(std::string_view text, std::string fileName,
                                                                  std::string& error);
    SceneFileDocument() = default;

    std::string fileName_;
    Kind kind_ = Kind::Prefab;
    std::unique_ptr<Json> json_;
};

}  // namespace Engine
