#pragma once

#include <array>
#include <string>
#include <string_view>

#include <boost/describe/class.hpp>

#include "platform/json/JsonDocument.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "school/StarDocument.h"

namespace Oskel::Pennyroad {

struct OutboxRecord;

/// The pupil's best stars per stage: a grid in memory and the progress document the school server
/// keeps (StarDocument), fetched after a login and sent back after each new best result.
///
/// Stars never go down. An upload waits in the outbox until the pupil's stored document has been
/// fetched (a record made before that waits there); the fetched document is merged with what the
/// game holds cell by cell, keeping the higher count, and uploaded again when the game held more.
/// Uploads go one at a time and always carry the latest document: a newer record replaces an
/// unsent older one in the outbox, merged with it. Guests neither fetch nor send.
///
/// The game's stage s (1 to 6) is grade 0, stage 0, level s - 1. One instance, recorded when it is
/// created (it lives on the session's persistent object).
class StarDataManager : public Engine::Behaviour {
public:
    static constexpr int MAX_GRADE = 1;
    static constexpr int MAX_STAGE = 1;
    static constexpr int MAX_LEVEL = StarDocument::kLevels;
    using Grid = std::array<std::array<std::array<int, MAX_LEVEL>, MAX_STAGE>, MAX_GRADE>;

    static constexpr const char* sendPath = "game/prog/detail/save";
    static constexpr const char* getPath = "game/get/prog/detail";

    /// Best stars per cell, 0 to 3.
    Grid starDatas{};
    /// The progress document as last fetched and updated.
    Engine::Json jsonData = Engine::Json::object();

    static StarDataManager* Instance();
    const Grid& StarDatas() const { return starDatas; }
    void SetStarDatas(const Grid& grid) { starDatas = grid; }

    /// Fetches the pupil's stored document ("game/get/prog/detail").
    void GetStarData();
    /// The stars of a final rank (1-based): 4 - rank.
    static int CheckStarCount(int rank);
    /// Keeps `curStar` when it beats the cell and sends the document; nothing otherwise.
    void CheckNewRecord(int grade, int stage, int level, int curStar);
    /// Writes the cell into the document and records its upload in the outbox.
    void SendStarData(int grade, int stage, int level);
    /// True when the stored document of `uuid` has been fetched and merged in this run.
    bool HasDownloaded(std::string_view uuid) const { return !uuid.empty() && downloadedUuid_ == uuid; }

    /// Takes a download's answer for the pupil `asked`.
    void OnDownloadAnswer(const std::string& asked, const std::string& text);
    /// Logs an upload's answer; true when the server confirmed it.
    static bool OnUploadAnswer(const std::string& text);

private:
    void Awake() override;
    /// The outbox's star upload of `uuid`, or null.
    static const OutboxRecord* PendingUpload(std::string_view uuid);
    /// Records the upload of the current document for `uuid`, replacing (and merged with) an
    /// older one still waiting.
    void RecordUpload(const std::string& uuid);
    void FillGrid();

    /// Whose stars `jsonData` holds ("" before the first record or download).
    std::string documentUuid_;
    std::string downloadedUuid_;

    static inline Engine::Ref<StarDataManager> _instance;

    BOOST_DESCRIBE_CLASS(StarDataManager, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::StarDataManager);
