#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Object.h"

namespace Engine {

/// The contents of a text or data file of the resource folder (.txt .tsv .csv .json .xml .bytes).
/// `bytes()` is the file exactly as stored; `text()` is the same without a leading UTF-8 byte order
/// mark, which editors on some systems write and which table and JSON readers would trip over.
class TextAsset : public Object {
public:
    TextAsset() = default;
    TextAsset(std::string name, std::string contents);

    const std::string& text() const { return text_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
    }

private:
    std::string bytes_;
    std::string text_;

    BOOST_DESCRIBE_CLASS(TextAsset, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::TextAsset);
