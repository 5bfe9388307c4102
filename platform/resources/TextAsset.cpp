/*
 * Keeps a file's contents twice: as stored, and as text without a byte order mark.
 */
#include "platform/resources/TextAsset.h"

#include <string_view>

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::TextAsset);

namespace Engine {

TextAsset::TextAsset(std::string name, std::string contents)
    : Object(std::move(name)), bytes_(std::move(contents)) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    const std::string_view all = bytes_;
    // Bytes EF BB BF 61 give the text "a", while bytes_ keeps all four.
    text_ = std::string(all.starts_with(byteOrderMark) ? all.substr(byteOrderMark.size()) : all);
}

}  // namespace Engine
