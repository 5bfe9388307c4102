// The turn order over pawns a template marks bankrupt: they are skipped, and when every pawn is,
// one full cycle ends the search and the match is over.
#include <cstdlib>
#include <string>

#include "game/board/FbBoardGame.h"
#include "game/board/FbPlayer.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/ResourceSceneFiles.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scenefile/SceneFileReader.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

class FbBoardGameTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Testing::UseShippedResources(); }

    // Stage 1's board with the pawns numbered in `bankrupt` (1 to 4) marked bankrupt.
    FbBoardGame* Board(const std::vector<int>& bankrupt) {
        // Collects one JSON override for each listed pawn, joined by commas; an empty list leaves
        // an empty array, which is the board as it is stored.
        std::string overrides;
        for (int pawn : bankrupt) {
            overrides += std::string(overrides.empty() ? "" : ",") + R"({"path": "Players/Player)" +
                         std::to_string(pawn) +
                         R"(", "component": "FbPlayer", "field": "_bankrupt", "value": true})";
        }
        const std::string text = R"({"format": "pennyroad-prefab", "version": 1, "root":
            {"prefab": "Prefabs/Boards/Stage1", "overrides": [)" +
                                 overrides + "]}}";
        Engine::SceneFileReader reader(Engine::ResourceSceneFiles::Sources());
        Engine::SceneObject* object = reader.ReadPrefabText(text, "bankrupt.prefab", runtime_.activeScene());
        // A fatal assertion cannot be used in a function that returns a value, so a failed read is
        // recorded here and null goes back to the caller, whose own assertion ends the test.
        EXPECT_NE(object, nullptr) << reader.error();
        if (!object) {
            return nullptr;
        }
        object->SetActive(true);
        auto* board = object->GetComponent<FbBoardGame>();
        board->initializeNodes();
        board->initializePlayers();
        return board;
    }

    // Declared before the runtime, so it is built first and still exists while the runtime is torn
    // down.
    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
};

TEST_F(FbBoardGameTest, NextUserSkipsBankruptPawnsAndStopsAfterOneCycleWhenAllAre) {
    struct Case {
        const char* name;
        std::vector<int> bankrupt;
        int next;  // index after NextUser from pawn 0, -1: nobody
    };
    // Pawn numbers count from 1 and turn indices from 0. With pawns 2 and 3 bankrupt, indices 1
    // and 2 are passed over and the turn goes from 0 to 3. With 2, 3 and 4 bankrupt, the search
    // comes round to index 0 itself, which still counts as a next player.
    const Case cases[] = {
        {"none", {}, 1},
        {"the next two", {2, 3}, 3},
        {"all but the pupil", {2, 3, 4}, 0},
        {"every pawn", {1, 2, 3, 4}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FbBoardGame* board = Board(c.bankrupt);
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->PlayerCount(), 4);
        ASSERT_EQ(board->CurrentPlayerIndex(), 0);
        board->NextUser();
        if (c.next >= 0) {
            EXPECT_EQ(board->CurrentPlayerIndex(), c.next);
            EXPECT_FALSE(board->CheckGameEnd());
        } else {
            EXPECT_TRUE(board->CheckGameEnd());
        }
        // The runtime serves the whole loop, so the board is removed at once and the next case
        // does not build its own beside it.
        Engine::Object::DestroyImmediate(board->sceneObject());
    }
}

}  // namespace
}  // namespace Oskel::Pennyroad
