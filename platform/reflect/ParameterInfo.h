#pragma once

#include <cstdint>

namespace Engine {

class TypeInfo;

/// How a method takes one of its parameters, which decides what an argument must be.
enum class ParameterPassing : std::uint8_t {
    ByValue,            ///< T: the argument is copied (or moved, for a move-only T from a writable one)
    ByConstReference,   ///< const T&: any argument of type T
    ByReference,        ///< T&: a writable argument; the method may change it
    ByRvalueReference,  ///< T&&: a writable argument; the method may move from it
};

/// One parameter of a described method: its type without reference or const, and how it is passed.
/// C++ keeps no parameter names, so there are none here.
class ParameterInfo {
public:
    ParameterInfo(const TypeInfo& type, ParameterPassing passing) : type_(&type), passing_(passing) {}

    const TypeInfo& Type() const { return *type_; }
    ParameterPassing Passing() const { return passing_; }

private:
    const TypeInfo* type_;
    ParameterPassing passing_;
};

}  // namespace Engine
