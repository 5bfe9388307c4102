/*
 * Redraws the star icons whenever the component is enabled, from the counts at grade 0, stage 0 of
 * the grid in StarDataManager. InitStars must be called again when that grid changes.
 */
#include "school/StarActiveManager.h"

#include "platform/reflect/Reflect.h"
#include "school/StarDataManager.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::StarActiveManager);

namespace Oskel::Pennyroad {

void StarActiveManager::OnEnable() {
    InitStars();
}

void StarActiveManager::InitStars() {
    const StarDataManager* stars = StarDataManager::Instance();
    constexpr int kStarsPerLevel = 3;
    for (int level = 0; level < StarDataManager::MAX_LEVEL; ++level) {
        // Without a StarDataManager each level counts 0 stars, which hides its icons.
        const int earned = stars ? stars->starDatas[0][0][level] : 0;
        for (int star = 0; star < kStarsPerLevel; ++star) {
            const std::size_t index = static_cast<std::size_t>(level * kStarsPerLevel + star);
            if (index < LevelStars.size()) {
                if (Engine::SceneObject* icon = LevelStars[index].get()) {
                    icon->SetActive(star < earned);
                }
            }
        }
    }
}

}  // namespace Oskel::Pennyroad
