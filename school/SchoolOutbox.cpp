/*
 * Keeps a list of pending requests in memory and mirrors it to one JSON file. Load replaces the
 * list with what the file holds; Add and Remove change the list and then call Save, which rewrites
 * the whole file from it. Load has to come first, because until it sets the path Save returns
 * false and the records live in memory only. A failed write does not undo the change in memory, so
 * the next Save that succeeds carries it to disk.
 */
#include "school/SchoolOutbox.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "framework/shell/KLogger.h"
#include "platform/json/JsonDocument.h"

namespace Oskel::Pennyroad {

namespace {

/// Far above what stage clears and star uploads of any number of offline days add up to; a file
/// beyond it is not ours.
constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

// Reads errno, so it has to run before another library call can overwrite the value.
std::string SystemError() {
    return std::strerror(errno);
}

/// The record of `json`, or nothing when it is not a whole record.
std::optional<OutboxRecord> ReadRecord(const Engine::Json& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto id = json.find("recordId");
    const auto path = json.find("path");
    const auto fields = json.find("fields");
    if (id == json.end() || !id->is_string() || !SchoolOutbox::IsRecordId(id->get<std::string>()) ||
        path == json.end() || !path->is_string() || path->get<std::string>().empty() ||
        fields == json.end() || !fields->is_array()) {
        return std::nullopt;
    }
    OutboxRecord record{id->get<std::string>(), path->get<std::string>(), {}};
    // Each field is a [name, value] pair of strings; a single malformed pair rejects the whole
    // record, so a request is not sent with part of its fields.
    for (const Engine::Json& field : *fields) {
        if (!field.is_array() || field.size() != 2 || !field[0].is_string() || !field[1].is_string()) {
            return std::nullopt;
        }
        record.fields.emplace_back(field[0].get<std::string>(), field[1].get<std::string>());
    }
    // The id is held twice, beside the fields and among them. If the copies differed, the server
    // would see another id than the one Find and Remove go by.
    if (record.Field("recordId") != record.recordId) {
        return std::nullopt;
    }
    return record;
}

// Renaming keeps the contents and frees the path for the next Save. An earlier file of the same
// ".damaged" name is replaced; if the rename fails, the log gives the reason in place of the new
// name.
void SetAside(const std::filesystem::path& file, const std::string& why) {
    std::filesystem::path aside = file;
    aside += ".damaged";
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    KLogger::WriteError(
        "The outbox {0} cannot be read ({1}); it was moved to {2} and the outbox starts empty",
        {file.string(), why, error ? std::string("nowhere: " + error.message()) : aside.string()});
}

// A write may take only part of the bytes, so the loop goes on from where it stopped: if 4 of 10
// are taken, the next call offers the other 6. A call interrupted by a signal is repeated; any
// other failure returns with errno still set for the caller.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

void SchoolOutbox::Load(std::filesystem::path file) {
    file_ = std::move(file);
    // Cleared before anything can fail, so each early return below leaves an empty outbox.
    records_.clear();
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) {
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(file_, error);
    // Tested before reading, so that an oversized file is not pulled into memory.
    if (error || size > kMaxFileBytes) {
        SetAside(file_, error ? error.message() : "it is larger than 16 MiB");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        KLogger::WriteError("The outbox {0} cannot be read: {1}", {file_.string(), SystemError()});
        return;
    }
    std::string parseError;
    const std::optional<Engine::Json> json = Engine::JsonDocument::Parse(text.str(), &parseError);
    if (!json || !json->is_object() || !json->contains("records") || !(*json)["records"].is_array()) {
        SetAside(file_, json ? "it holds no record list" : parseError);
        return;
    }
    int skipped = 0;
    for (const Engine::Json& item : (*json)["records"]) {
        if (std::optional<OutboxRecord> record = ReadRecord(item)) {
            // The first of two records with the same id is kept; the later one is dropped and not
            // counted as damaged.
            if (!Find(record->recordId)) {
                records_.push_back(std::move(*record));
            }
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        KLogger::WriteError("The outbox {0} holds {1} damaged record(s); they were skipped",
                            {file_.string(), skipped});
    }
}

// The result points into records_, so it must not be used after the next Add, Remove or Load.
const OutboxRecord* SchoolOutbox::Find(std::string_view recordId) const {
    const auto found = std::find_if(records_.begin(), records_.end(),
                                    [&](const OutboxRecord& record) { return record.recordId == recordId; });
    return found == records_.end() ? nullptr : &*found;
}

std::string SchoolOutbox::Add(std::string path, OutboxRecord::Fields fields, std::string_view replaces) {
    OutboxRecord record{NewRecordId(), std::move(path), std::move(fields)};
    record.fields.emplace_back("recordId", record.recordId);
    if (!replaces.empty()) {
        // The old record leaves and the new one enters before the single Save below, so the file
        // does not pass through a state that holds both or neither.
        std::erase_if(records_, [&](const OutboxRecord& old) { return old.recordId == replaces; });
    }
    // Copied while the record still owns it; the move below leaves its strings unspecified.
    std::string id = record.recordId;
    records_.push_back(std::move(record));
    Save();
    return id;
}

bool SchoolOutbox::Remove(std::string_view recordId) {
    if (std::erase_if(records_, [&](const OutboxRecord& record) { return record.recordId == recordId; }) ==
        0) {
        return false;
    }
    Save();
    return true;
}

// Four random 32-bit words give eight digits each, lowest nibble first: the word 0x1234abcd
// appends "dcba4321".
std::string SchoolOutbox::NewRecordId() {
    static std::random_device device;
    static const char* digits = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = device();
        for (int nibble = 0; nibble < 8; ++nibble) {
            id += digits[bits & 0xF];
            bits >>= 4;
        }
    }
    return id;
}

bool SchoolOutbox::IsRecordId(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool SchoolOutbox::Save() const {
    if (file_.empty()) {
        return false;
    }
    Engine::Json records = Engine::Json::array();
    for (const OutboxRecord& record : records_) {
        Engine::Json fields = Engine::Json::array();
        for (const auto& [name, value] : record.fields) {
            // Pairs in an array, rather than members of an object, keep the order of the fields
            // and allow a name to occur twice.
            fields.push_back(Engine::Json::array({name, value}));
        }
        records.push_back(
            {{"recordId", record.recordId}, {"path", record.path}, {"fields", std::move(fields)}});
    }
    const std::string text =
        Engine::JsonDocument::Serialize(Engine::Json{{"records", std::move(records)}}, 1) + "\n";

    std::error_code error;
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
    }
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    // O_TRUNC empties a temporary file left by an interrupted run, and mode 0600 gives a newly
    // created one to its owner alone.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        KLogger::WriteError("The outbox {0} cannot be written: {1}", {temporary.string(), SystemError()});
        return false;
    }
    // Synced before the rename, so that the final name cannot reach the disk ahead of the
    // contents.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // The message is taken before close, which may change errno.
    const std::string writeError = written ? std::string() : SystemError();
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), file_.c_str()) != 0) {
        KLogger::WriteError("The outbox {0} cannot be written: {1}",
                            {file_.string(), written ? SystemError() : writeError});
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The rename itself must reach the disk too, or a power cut could bring the old file back.
    const int directory = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

}  // namespace Oskel::Pennyroad
