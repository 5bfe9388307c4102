#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// Where a block of text sits in its rectangle: the nine combinations of top / middle / bottom and
/// left / centre / right.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
BOOST_DESCRIBE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                    LowerLeft, LowerCenter, LowerRight)

/// Lines longer than the rectangle: broken at spaces (or anywhere for words longer than a line)
/// or left running past the edge.
enum class HorizontalWrapMode { Wrap, Overflow };
BOOST_DESCRIBE_ENUM(HorizontalWrapMode, Wrap, Overflow)

/// Lines below the rectangle: dropped (whole lines only) or drawn past the edge.
enum class VerticalWrapMode { Truncate, Overflow };
BOOST_DESCRIBE_ENUM(VerticalWrapMode, Truncate, Overflow)

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::TextAnchor);
ENGINE_REFLECT_DECLARE(Engine::HorizontalWrapMode);
ENGINE_REFLECT_DECLARE(Engine::VerticalWrapMode);
