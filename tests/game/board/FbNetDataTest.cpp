/*
 * Pins down how network records keep their identity, clone themselves and behave in binary form.
 * Cloning is called on the record or through its KNetData base, and the result is cast back to
 * show that the concrete type survived. Plain fields become independent in the copy, whereas the
 * lists stay shared between both records. A type unknown to the reflection makes Clone throw, and
 * the default Write and Read leave the stream and the record untouched.
 */
#include <memory>

#include "framework/data/KNetData.h"
#include "game/core/FbNetData_GameState.h"
#include "game/core/FbNetData_Inventory.h"
#include "game/core/FbNetData_Item.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/reflect/ReflectError.h"

#include <gtest/gtest.h>

namespace {

using Oskel::KNetData;
using Oskel::Pennyroad::eItemType;
using Oskel::Pennyroad::FbNetData_GameState;
using Oskel::Pennyroad::FbNetData_Inventory;
using Oskel::Pennyroad::FbNetData_Item;

// A record the reflection was never told about: cloning it must refuse, not slice it to a KNetData.
class UnregisteredRecord : public KNetData {
public:
    int payload = 3;
};

TEST(FbNetDataTest, GuidStartsAtZeroAndKeepsWhatIsSet) {
    FbNetData_GameState record;
    EXPECT_EQ(record.Guid(), 0);
    // Lies outside the 32-bit range, so a narrower field or parameter would change it.
    record.SetGuid(-9000000000LL);
    EXPECT_EQ(record.Guid(), -9000000000LL);
}

TEST(FbNetDataTest, CloneCopiesTheConcreteRecordWithItsIdentity) {
    FbNetData_Item item;
    item.SetGuid(42);
    item.ItemID = "potion";
    item.ItemType = eItemType::Item2;
    item.Count = 7;
    const KNetData& asBase = item;

    const std::unique_ptr<KNetData> copy = asBase.Clone();
    // The cast gives null if the clone was cut down to its base, so it proves the concrete type
    // before the fields are read.
    auto* typed = dynamic_cast<FbNetData_Item*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed, &item);
    EXPECT_EQ(typed->Guid(), 42);
    EXPECT_EQ(typed->ItemID, "potion");
    EXPECT_EQ(typed->ItemType, eItemType::Item2);
    EXPECT_EQ(typed->Count, 7);

    typed->Count = 1;
    EXPECT_EQ(item.Count, 7);
}

TEST(FbNetDataTest, CloneSharesTheListsOfTheRecord) {
    FbNetData_Inventory inventory;
    inventory.Items->push_back(FbNetData_Item());
    const std::unique_ptr<KNetData> copy = inventory.Clone();
    auto* typed = dynamic_cast<FbNetData_Inventory*>(copy.get());
    ASSERT_NE(typed, nullptr);
    // Compares the list handles, not their contents: both records must refer to the same list.
    EXPECT_EQ(typed->Items, inventory.Items);
    EXPECT_EQ(typed->Products, inventory.Products);
    typed->Items->push_back(FbNetData_Item());
    // One item was added before cloning and one through the copy, so the original sees two.
    EXPECT_EQ(inventory.Items->size(), 2u);
}

TEST(FbNetDataTest, CloneOfAnUnregisteredRecordIsRefused) {
    const UnregisteredRecord record;
    EXPECT_THROW((void)record.Clone(), Engine::ReflectError);
}

TEST(FbNetDataTest, BaseBinaryFormIsEmpty) {
    FbNetData_GameState record;
    record.SetGuid(5);
    record.Stage = 3;
    Engine::BinaryWriter writer;
    record.Write(writer);
    EXPECT_EQ(writer.Size(), 0u);

    // Three bytes are on offer, so a position still at 0 shows that Read consumed nothing, not
    // that there was nothing to read.
    const std::uint8_t bytes[] = {1, 2, 3};
    Engine::BinaryReader reader(bytes);
    record.Read(reader);
    EXPECT_EQ(reader.Position(), 0u);
    EXPECT_EQ(record.Stage, 3);
    EXPECT_EQ(record.Guid(), 5);
}

}  // namespace
