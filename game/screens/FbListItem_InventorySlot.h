#pragma once

#include "game/board/FbBaseObject.h"
#include "game/core/eItemType.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace Oskel::Pennyroad {

/// One slot of the heads-up window's inventory. At most one slot of the whole game is selected.
/// The icon and the selection box are the layout's business; code only keeps the item type.
class FbListItem_InventorySlot : public FbBaseObject {
public:
    static FbListItem_InventorySlot* Selected() { return selected_.get(); }

    Engine::Ref<Engine::Image> ItemIcon;
    Engine::Ref<Engine::SceneObject> SelectedBox;

    eItemType ItemType() const { return _itemType; }
    void SetItemType(eItemType type) { _itemType = type; }

    virtual void SetItem(eItemType itemType) { _itemType = itemType; }
    /// Toggles the selection: this slot becomes the selected one, or none when it already was.
    virtual void OnClick_Item();

private:
    void OnDestroy() override;

    static inline Engine::Ref<FbListItem_InventorySlot> selected_;
    /// The item held, None when empty; the layout may give a slot an item.
    eItemType _itemType = eItemType::None;

    BOOST_DESCRIBE_CLASS(FbListItem_InventorySlot, (FbBaseObject), (ItemIcon, SelectedBox, OnClick_Item), (),
                         (_itemType))
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbListItem_InventorySlot);
