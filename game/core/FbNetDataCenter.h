#pragma once

#include "game/core/FbNetData_GameState.h"
#include "game/core/FbNetData_Inventory.h"
#include "game/core/FbNetData_User.h"

namespace Oskel::Pennyroad {

/// The game data kept on the device instead of on a server. Everything is static: the records
/// live for the whole run.
class FbNetDataCenter {
public:
    FbNetDataCenter() = delete;

    static inline FbNetData_GameState GameState;
    static inline FbNetData_User User;
    static inline FbNetData_Inventory Inventory;
    /// The stage being played, counted from 1; 0 while none is chosen.
    static inline int Stage = 0;

    /// Hook for filling the records with test data. The shipped game has none to fill, so it leaves
    /// them as they are.
    static void InitVirtualDatas();
};

}  // namespace Oskel::Pennyroad
