#include "framework/util/KUtil.h"

namespace Oskel {

int KUtil::GetStageInUrl() {
    return 0;
}

}  // namespace Oskel
