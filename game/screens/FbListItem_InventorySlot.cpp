/*
 * Toggles the one selection that all slots share through a static reference, and clears it on
 * destruction.
 */
#include "game/screens/FbListItem_InventorySlot.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbListItem_InventorySlot);

namespace Oskel::Pennyroad {

void FbListItem_InventorySlot::OnClick_Item() {
    selected_ = selected_.get() == this ? nullptr : this;
}

void FbListItem_InventorySlot::OnDestroy() {
    // Another slot's selection must survive this one's destruction.
    if (selected_.get() == this) {
        selected_.reset();
    }
}

}  // namespace Oskel::Pennyroad
