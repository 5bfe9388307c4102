/*
 * Holds the pupil's stars twice: as the starDatas grid and as the JSON document that is uploaded.
 * A better score raises a grid cell, is copied into the document and goes out through
 * NetworkManager's outbox. A download runs the other way: the server's document is merged with
 * local and waiting records, and FillGrid rebuilds the grid from the result. documentUuid_ names
 * the pupil the document belongs to and has to be compared before the document is reused.
 */
#include "school/StarDataManager.h"

#include <algorithm>

#include "framework/shell/KLogger.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneQueries.h"
#include "school/NetworkManager.h"
#include "school/ServerAnswer.h"
#include "school/StarActiveManager.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::StarDataManager);

namespace Oskel::Pennyroad {

namespace {

// Guards the grid indices that callers pass in; without it a bad one would reach outside
// starDatas.
bool IsCell(int grade, int stage, int level) {
    return grade >= 0 && grade < StarDataManager::MAX_GRADE && stage >= 0 &&
           stage < StarDataManager::MAX_STAGE && level >= 0 && level < StarDataManager::MAX_LEVEL;
}

}  // namespace

void StarDataManager::Awake() {
    // The first one stays the instance; a duplicate session's copy goes with its object.
    if (!_instance) {
        _instance = this;
    }
}

// Creates nothing: the result is null until an Awake has run, so callers have to test it.
StarDataManager* StarDataManager::Instance() {
    return _instance.get();
}

// Rank 1 earns 3 stars, rank 3 earns 1 and rank 4 none.
int StarDataManager::CheckStarCount(int rank) {
    return 4 - rank;
}

void StarDataManager::CheckNewRecord(int grade, int stage, int level, int curStar) {
    if (!IsCell(grade, stage, level)) {
        KLogger::WriteError("No star cell grade {0}, stage {1}, level {2}", {grade, stage, level});
        return;
    }
    // An equal or lower count neither changes the cell nor causes an upload.
    if (starDatas[grade][stage][level] < curStar) {
        starDatas[grade][stage][level] = std::min(curStar, StarDocument::kMaxStars);
        SendStarData(grade, stage, level);
    }
}

void StarDataManager::SendStarData(int grade, int stage, int level) {
    if (!IsCell(grade, stage, level)) {
        KLogger::WriteError("No star cell grade {0}, stage {1}, level {2}", {grade, stage, level});
        return;
    }
    // A guest's better count stays in the grid; it enters neither the document nor the outbox.
    if (NetworkManager::isGuestLogin) {
        return;
    }
    const std::string uuid = NetworkManager::uuid;
    if (uuid.empty()) {
        KLogger::WriteWarning("Star progress needs the pupil's user id; the record stays in the game only");
        return;
    }
    // Without this switch the previous pupil's stars would be uploaded under the new uuid.
    if (documentUuid_ != uuid) {
        // Another pupil's document: this pupil's starts from their own cells.
        jsonData = Engine::Json::object();
        documentUuid_ = uuid;
    }
    StarDocument::SetStars(jsonData, grade, stage, level, starDatas[grade][stage][level]);
    RecordUpload(uuid);
    NetworkManager::SendOutbox();
}

// Matches path and uuid together, since the outbox also holds other requests and may hold another
// pupil's upload. The pointer leads into the outbox's own list and goes stale with the next Add or
// Remove.
const OutboxRecord* StarDataManager::PendingUpload(std::string_view uuid) {
    NetworkManager* network = NetworkManager::Instance();
    if (!network) {
        return nullptr;
    }
    for (const OutboxRecord& record : network->Outbox().Records()) {
        if (record.path == sendPath && record.Field("uuid") == uuid) {
            return &record;
        }
    }
    return nullptr;
}

void StarDataManager::RecordUpload(const std::string& uuid) {
    NetworkManager* network = NetworkManager::Instance();
    if (!network) {
        return;
    }
    // A copy, so that merging in the waiting upload changes what is sent but not jsonData.
    Engine::Json document = jsonData;
    std::string replaces;
    if (const OutboxRecord* older = PendingUpload(uuid)) {
        std::string problem;
        // The waiting upload may hold stars that this document lacks, for instance when it comes
        // from an earlier run and nothing has been downloaded yet. They are merged in because the
        // new record takes its place.
        if (const auto waiting = StarDocument::FromContent(older->Field("starData"), problem)) {
            StarDocument::MergeHigher(document, *waiting);
        }
        // A copy of the id, because Add erases the record that owns it.
        replaces = older->recordId;
    }
    network->Outbox().Add(sendPath,
                          {{"gameId", std::to_string(NetworkManager::gameId)},
                           {"starData", Engine::JsonDocument::Serialize(document)},
                           {"uuid", uuid}},
                          replaces);
}

void StarDataManager::GetStarData() {
    const std::string uuid = NetworkManager::uuid;
    if (uuid.empty()) {
        KLogger::WriteWarning("Star progress needs the pupil's user id; nothing was fetched");
        return;
    }
    Engine::WWWForm form;
    form.AddField("uuid", uuid);
    form.AddField("gameId", NetworkManager::gameId);
    NetworkManager* network = NetworkManager::Instance();
    if (!network) {
        return;
    }
    // The uuid is captured by value so that the answer can be matched to the pupil it was asked
    // for. The instance is looked up again on arrival, as this object may be gone by then.
    network->StartCoroutine(NetworkManager::GameConnect(
        getPath, std::move(form),
        [uuid](const std::string& text) {
            if (StarDataManager* stars = Instance()) {
                stars->OnDownloadAnswer(uuid, text);
            }
        },
        nullptr));
}

void StarDataManager::OnDownloadAnswer(const std::string& asked, const std::string& text) {
    std::string problem;
    const std::optional<ServerAnswer> answer = ServerAnswer::Read(text, problem);
    if (!answer) {
        KLogger::WriteError("[수신 중 알 수 없는 오류] {0}", {problem});
        return;
    }
    if (answer->Code() != 1) {
        KLogger::WriteWarning("[수신 실패] {0}", {answer->Error()});
        return;
    }
    std::optional<std::string> content;
    const Engine::Json* data = answer->Data();
    if (!data) {
        KLogger::WriteError("[수신 중 알 수 없는 오류] {0}", {"the answer has no \"data\" object"});
        return;
    }
    if (!ServerAnswer::TextMember(*data, "progDetailContent", content, problem) || !content) {
        KLogger::WriteError("[수신 중 알 수 없는 오류] {0}",
                            {content ? problem : std::string("data.\"progDetailContent\" is missing")});
        return;
    }
    const std::optional<Engine::Json> stored = StarDocument::FromContent(*content, problem);
    if (!stored) {
        KLogger::WriteError("[수신 중 알 수 없는 오류] {0}", {problem});
        return;
    }
    if (asked != NetworkManager::uuid) {
        KLogger::WriteWarning(
            "The star progress of a previous pupil arrived after another login; it was not used");
        return;
    }

    // What the server holds, raised by whatever this game has that is better: records made here
    // before the download, and an upload of an earlier run still in the outbox.
    Engine::Json merged = *stored;
    // The local document counts only if it belongs to the pupil who asked; otherwise someone
    // else's stars would be merged into theirs.
    if (documentUuid_ == asked) {
        StarDocument::MergeHigher(merged, jsonData);
    }
    const OutboxRecord* waiting = PendingUpload(asked);
    if (waiting) {
        if (const auto held = StarDocument::FromContent(waiting->Field("starData"), problem)) {
            StarDocument::MergeHigher(merged, *held);
        }
    }
    jsonData = std::move(merged);
    documentUuid_ = asked;
    downloadedUuid_ = asked;
    // Overwrites each cell from the document, so a count present in the grid alone does not
    // survive. The merging above therefore has to come first.
    FillGrid();
    // A display enabled before the answer came still shows the old counts.
    if (StarActiveManager* display = Engine::FindObjectOfType<StarActiveManager>()) {
        display->InitStars();
    }
    // Compared with what the server sent, not with the merged copy: if it holds 2 stars in a cell
    // and this game has 3, the result goes back up, and RecordUpload also replaces any waiting
    // record.
    if (!StarDocument::Covers(*stored, jsonData)) {
        RecordUpload(asked);
    } else if (waiting) {
        // The server already holds all of it.
        if (NetworkManager* network = NetworkManager::Instance()) {
            // Remove gets its own copy of the id, because it erases the record that waiting points
            // to.
            network->Outbox().Remove(std::string(waiting->recordId));
        }
    }
    NetworkManager::SendOutbox();
}

void StarDataManager::FillGrid() {
    for (int grade = 0; grade < MAX_GRADE; ++grade) {
        for (int stage = 0; stage < MAX_STAGE; ++stage) {
            for (int level = 0; level < MAX_LEVEL; ++level) {
                starDatas[grade][stage][level] = StarDocument::Stars(jsonData, grade, stage, level);
            }
        }
    }
}

// True only for a readable answer with code 1. An unreadable answer and a refusal both give false,
// and neither the document nor the outbox is touched here, so the fate of the record rests with
// the caller.
bool StarDataManager::OnUploadAnswer(const std::string& text) {
    std::string problem;
    const std::optional<ServerAnswer> answer = ServerAnswer::Read(text, problem);
    if (!answer) {
        KLogger::WriteError("[송신 중 알 수 없는 오류] {0}", {problem});
        return false;
    }
    if (answer->Code() != 1) {
        KLogger::WriteWarning("[송신 실패] {0}", {answer->Error()});
        return false;
    }
    KLogger::Write("[송신 성공]");
    return true;
}

}  // namespace Oskel::Pennyroad
