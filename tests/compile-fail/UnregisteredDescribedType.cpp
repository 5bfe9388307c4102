// Compiled by the tests, not built: a type described with Boost.Describe but not registered must
// not compile where the reflection meets it. REGISTER_ALL builds the same file with everything
// registered, which must compile, so the refusal is known to come from the missing registration.
#include <vector>

#include "platform/reflect/Reflect.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Fixture {

enum class Side { Left, Right };
BOOST_DESCRIBE_ENUM(Side, Left, Right)

class Board {
public:
    struct NSetting {
        Engine::Ref<Engine::Transform> anchor;
        BOOST_DESCRIBE_CLASS(NSetting, (), (anchor), (), ())
    };
#if defined(USE_RECORD)
    std::vector<NSetting> settings;
    BOOST_DESCRIBE_CLASS(Board, (), (settings), (), ())
#else
    Side side = Side::Left;
    BOOST_DESCRIBE_CLASS(Board, (), (side), (), ())
#endif
};

}  // namespace Fixture

#if defined(REGISTER_ALL)
ENGINE_REFLECT(Fixture::Side);
ENGINE_REFLECT(Fixture::Board::NSetting);
#endif
ENGINE_REFLECT(Fixture::Board);

int main() {
    return static_cast<int>(Engine::TypeOf<Fixture::Board>().Fields().size());
}
