// A type that no code ever names: it is registered here and reached only by name (see
// TypeRegistryTest). It stands for a class that only a data file refers to.

#include <string>

#include "platform/reflect/Reflect.h"

namespace ReflectTest {

struct StartUpOnly {
    int code = 42;
    std::string label = "start-up";
};
BOOST_DESCRIBE_STRUCT(StartUpOnly, (), (code, label))

}  // namespace ReflectTest
ENGINE_REFLECT(ReflectTest::StartUpOnly);
