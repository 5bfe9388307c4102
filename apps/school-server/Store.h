#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace SchoolServer {

/// What the school server keeps: pupils, the shutdown period and what the game posted. The
/// endpoints see only this interface, so another database can stand behind it with the same
/// schema and statements (StoreSql). Every operation is one transaction and safe to call from any
/// thread. A failure of the database itself throws Store::Error; nothing here is about the input,
/// which the endpoints have checked before.
class Store {
public:
    /// The database failed, or refused a change (a pupil that already exists).
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Pupil {
        std::int64_t userNo = 0;
        std::string uuid;
        std::string loginId;
        std::string passwordHash;  ///< PasswordHash text, never the password
        bool guest = false;
        bool locked = false;
    };

    /// The daily period in which the game closes itself, "HH:mm" each.
    struct ShutdownPeriod {
        std::string start;
        std::string end;
    };

    struct StageClear {
        std::int64_t userNo = 0;
        int grade = 0;
        int stage = 0;
        int level = 0;
        std::string recordId;
        std::string receivedAt;
    };

    struct StarUpload {
        std::string recordId;
        std::string receivedAt;
        std::string content;  ///< the document as the game sent it
    };

    /// Everything stored for one pupil, oldest first.
    struct PupilRecords {
        std::vector<std::string> timeLogs;  ///< when each "game over" arrived
        std::vector<StageClear> stageClears;
        std::optional<std::string> stars;  ///< the merged document, none before the first upload
        std::vector<StarUpload> starUploads;
    };

    /// Turns the stored star document (or "{}" when there is none) into the one to store.
    using StarMerge = std::function<std::string(const std::string& stored)>;

    virtual ~Store() = default;

    virtual std::optional<Pupil> PupilByUuid(const std::string& uuid) = 0;
    virtual std::optional<Pupil> PupilByLogin(const std::string& loginId) = 0;
    virtual std::optional<Pupil> PupilByUserNo(std::int64_t userNo) = 0;
    /// Every pupil, by user number.
    virtual std::vector<Pupil> Pupils() = 0;
    /// Gives the pupil the next user number; Error when the uuid or the login id is taken.
    virtual Pupil AddPupil(const Pupil& pupil) = 0;

    virtual std::optional<ShutdownPeriod> Shutdown() = 0;
    /// None clears the period.
    virtual void SetShutdown(const std::optional<ShutdownPeriod>& period) = 0;

    virtual void AddTimeLog(std::int64_t userNo, const std::string& receivedAt) = 0;
    /// False when the pupil's clear with this record id is already stored (a retry); nothing changes.
    virtual bool AddStageClear(const StageClear& clear) = 0;
    /// The pupil's star document, none before the first upload.
    virtual std::optional<std::string> Stars(std::int64_t userNo) = 0;
    /// Stores merge(stored document) as the pupil's document and logs the upload, in one
    /// transaction, so two uploads at once cannot lose each other's stars. False, and nothing
    /// changes, when the upload with this record id is already logged (a retry).
    virtual bool SaveStars(std::int64_t userNo, const std::string& recordId, const std::string& receivedAt,
                           const std::string& received, const StarMerge& merge) = 0;

    virtual PupilRecords Records(std::int64_t userNo) = 0;
};

}  // namespace SchoolServer
