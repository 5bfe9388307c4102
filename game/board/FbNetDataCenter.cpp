/*
 * Gives the virtual-data hook an empty body, so calling it changes nothing.
 */
#include "game/board/FbNetDataCenter.h"

namespace Oskel::Pennyroad {

void FbNetDataCenter::InitVirtualDatas() {}

}  // namespace Oskel::Pennyroad
