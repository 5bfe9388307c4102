/*
 * Supplies the test-data hook, whose empty body changes no record.
 */
#include "game/core/FbNetDataCenter.h"

namespace Oskel::Pennyroad {

void FbNetDataCenter::InitVirtualDatas() {}

}  // namespace Oskel::Pennyroad
