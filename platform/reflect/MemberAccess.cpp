/*
 * Turns an access level into its C++ keyword; a value outside the three enumerators gives
 * "unknown".
 */
#include "platform/reflect/MemberAccess.h"

namespace Engine {

std::string_view ToString(MemberAccess access) {
    switch (access) {
        case MemberAccess::Public:
            return "public";
        case MemberAccess::Protected:
            return "protected";
        case MemberAccess::Private:
            return "private";
    }
    return "unknown";
}

}  // namespace Engine
