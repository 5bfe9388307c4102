#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/BinaryFormatter.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/tasks/Task.h"

namespace Oskel {

/// The framework's file access: whole-file text and byte transfers, synchronous and on a worker
/// task, an open file that holds a binary or text reader or writer, and whole-file helpers that
/// run a binary-formatter callback against the file's bytes in memory.
///
/// Text is UTF-8 without a byte-order mark; one leading mark is skipped when reading. Lines end
/// with "\n"; a "\r" before it is dropped when reading.
///
/// Whole files are replaced, never overwritten in place: the bytes go to a new file beside the
/// target (created exclusively, readable by the owner only, under an unpredictable name), are
/// flushed to the disk, and the new file is renamed over the old one, taking the old one's
/// permissions. A crash or a full disk midway leaves the old file as it was, and a failed write
/// removes its temporary.
///
/// File-system errors (a missing folder, access denied, a missing file to read) are raised as
/// std::filesystem::filesystem_error; in the asynchronous forms they fault the task. The
/// asynchronous forms do their work on Engine::ThreadPool::Shared() and, when `main_thread`,
/// continue on the engine's main thread (KScheduler::WaitMainThread()).
///
/// A KFile belongs to one thread at a time; its pending asynchronous line operation shares the
/// reader or writer with it, and Close (and so the destructor) waits for that operation first.
class KFile {
public:
    using BinaryDataWriter =
        std::function<void(const Engine::BinaryFormatter& formatter, Engine::BinaryWriter& stream)>;
    using BinaryDataReader =
        std::function<void(const Engine::BinaryFormatter& formatter, Engine::BinaryReader& stream)>;

    virtual ~KFile();
    KFile(const KFile&) = delete;
    KFile& operator=(const KFile&) = delete;

    /// Reading: null when the file does not exist, else a KFile whose binary reader holds the
    /// whole file. Writing: a KFile with a binary writer, the file created or emptied at once;
    /// what was written reaches it at Close.
    static std::unique_ptr<KFile> OpenBinary(const std::string& filename, bool read);
    /// A text reader (null when the file does not exist) or a text writer (the file created or
    /// emptied) on `filename` in the persistent data folder. A name that is absolute, holds a ".."
    /// part or a NUL byte is refused with an error line and null: it would leave the folder.
    static std::unique_ptr<KFile> OpenText(const std::string& filename, bool read);

    const std::string& FullName() const { return _fullname; }
    virtual std::ofstream* StreamWriter();
    virtual std::ifstream* StreamReader();
    virtual Engine::BinaryWriter* BinaryWriter();
    virtual Engine::BinaryReader* BinaryReader();
    /// The file stream under the binary writer, else the binary reader, else the text writer, else
    /// the text reader; null when nothing is held.
    virtual std::ios* Stream();

    /// `text` and a line end, with the text writer; nothing when none is held.
    void WriteLine(std::string_view text);
    /// The next line from the text reader; nothing at the end or when no reader is held.
    std::optional<std::string> ReadLine();
    /// WriteLine on a worker task (nothing when no writer is held).
    Engine::Task<void> WriteLineAsync(std::string text, bool main_thread);
    /// ReadLine on a worker task; "" at the end or when no reader is held.
    Engine::Task<std::string> ReadLineAsync(bool main_thread);

    /// Waits for a pending line operation, then writes out and closes every held reader and
    /// writer and forgets them. A failure to write the binary writer's bytes is raised.
    void Close();
    virtual void Dispose(bool disposing);
    /// The first call closes as Close does and marks the object disposed; later calls do nothing.
    /// An error while closing is logged, not raised.
    virtual void Dispose();

    /// Whether `name` stays inside the folder it is put under: relative, without a ".." part or a
    /// NUL byte, and not empty.
    static bool IsSafeRelativeName(std::string_view name);

    static bool Exists(const std::string& filename);
    static void WriteAllText(const std::string& filepath, std::string_view text);
    static std::string ReadAllText(const std::string& filepath);
    static void WriteAllBytes(const std::string& filepath, std::span<const std::uint8_t> bytes);
    static std::vector<std::uint8_t> ReadAllBytes(const std::string& filepath);

    static Engine::Task<void> WriteAllTextAsync(std::string filepath, std::string text, bool main_thread);
    static Engine::Task<std::string> ReadAllTextAsync(std::string filepath, bool main_thread);
    static Engine::Task<void> WriteAllBytesAsync(std::string filepath, std::vector<std::uint8_t> bytes,
                                                 bool main_thread);
    static Engine::Task<std::vector<std::uint8_t>> ReadAllBytesAsync(std::string filepath, bool main_thread);

    /// Runs `fun_writer` with a new framework formatter (KSerialization::MakeBinaryFormatter) and
    /// an empty in-memory stream, then replaces `filename` with what it wrote. Errors of the
    /// callback or the write are raised.
    static void WriteAllBinaryDatas(const std::string& filename, const BinaryDataWriter& fun_writer);
    /// Reads the whole file (a missing one is an error), runs `fun_reader` with a new framework
    /// formatter and a stream over the bytes, and gives true; errors of the callback are raised.
    static bool ReadAllBinaryDatas(const std::string& filename, const BinaryDataReader& fun_reader);

private:
    /// What the file holds open, shared with a pending asynchronous line operation.
    struct Held;

    explicit KFile(std::string fullname);
    void WaitForPending();

    std::string _fullname;
    std::shared_ptr<Held> _held;
    Engine::Task<void> _pending;
    bool disposedValue = false;
};

}  // namespace Oskel
