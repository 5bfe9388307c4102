#pragma once

#include <cstdint>
#include <string_view>

namespace Engine {

/// The access a described field or method was declared with.
enum class MemberAccess : std::uint8_t { Public, Protected, Private };

/// "public", "protected" or "private".
std::string_view ToString(MemberAccess access);

}  // namespace Engine
