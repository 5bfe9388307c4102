#include "framework/data/KFile.h"

#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/data/KSerialization.h"
#include "framework/events/KAwaitExtensions.h"
#include "framework/events/KScheduler.h"
#include "framework/shell/KLogger.h"
#include "platform/host/Application.h"
#include "platform/tasks/ThreadPool.h"

namespace Oskel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Raise(const std::string& what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error("KFile: " + what, path,
                                            std::error_code(error, std::generic_category()));
}

void WriteWhole(int descriptor, std::span<const std::uint8_t> bytes, const std::filesystem::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Raise("cannot write", path, errno);
        }
        done += static_cast<std::size_t>(written);
    }
}

/// Replaces `path` with `bytes` through a temporary beside it (see the class comment).
void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::random_device random;
    std::filesystem::path temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
        const std::uint64_t tag = (static_cast<std::uint64_t>(random()) << 32) ^ random();
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tag));
        temporary = folder / ("." + path.filename().string() + ".tmp-" + hex);
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST) {
            Raise("cannot create a file in the folder of", path, errno);
        }
    }
    if (descriptor < 0) {
        Raise("cannot find a free temporary name beside", path, EEXIST);
    }
    try {
        WriteWhole(descriptor, bytes, path);
        // The replaced file keeps who may read it.
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0) {
            ::fchmod(descriptor, old.st_mode & 07777);
        }
        if (::fsync(descriptor) != 0) {
            Raise("cannot flush", path, errno);
        }
        if (::close(descriptor) != 0) {
            descriptor = -1;
            Raise("cannot close", path, errno);
        }
        descriptor = -1;
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            Raise("cannot replace", path, errno);
        }
    } catch (...) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself reaches the disk with the folder's entry.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
}

std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        Raise("cannot open", path, errno);
    }
    std::vector<std::uint8_t> bytes;
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    std::uint8_t block[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(descriptor);
            Raise("cannot read", path, error);
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    ::close(descriptor);
    return bytes;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

template <class T>
Engine::Task<T> ContinueAfter(Engine::Task<T> work, bool main_thread) {
    T result = co_await work;
    if (main_thread) {
        co_await KScheduler::WaitMainThread();
    }
    co_return result;
}

Engine::Task<void> ContinueAfter(Engine::Task<void> work, bool main_thread) {
    co_await work;
    if (main_thread) {
        co_await KScheduler::WaitMainThread();
    }
}

/// Completes when `work` does, whatever its outcome: what Close waits for (the fault, if any, is the
/// operation's own caller's to see).
template <class T>
Engine::Task<void> Completion(Engine::Task<T> work) {
    try {
        co_await work;
    } catch (...) {
    }
}

}  // namespace

struct KFile::Held {
    std::mutex mutex;
    std::unique_ptr<std::ofstream> _text_writer;
    std::unique_ptr<std::ifstream> _text_reader;
    bool firstLine = true;
    std::unique_ptr<std::ofstream> binaryFile;
    std::unique_ptr<Engine::BinaryWriter> _binary_writer;
    std::unique_ptr<std::ifstream> binarySource;
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<Engine::BinaryReader> _binary_reader;

    void WriteLine(std::string_view text) {
        const std::lock_guard lock(mutex);
        if (_text_writer) {
            *_text_writer << text << '\n';
            _text_writer->flush();
        }
    }

    std::optional<std::string> ReadLine() {
        const std::lock_guard lock(mutex);
        std::string line;
        if (!_text_reader || !std::getline(*_text_reader, line)) {
            return std::nullopt;
        }
        if (firstLine) {
            firstLine = false;
            line.erase(0, line.size() - WithoutByteOrderMark(line).size());
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return line;
    }
};

KFile::KFile(std::string fullname) : _fullname(std::move(fullname)), _held(std::make_shared<Held>()) {}

KFile::~KFile() {
    Dispose();
}

std::unique_ptr<KFile> KFile::OpenBinary(const std::string& filename, bool read) {
    std::unique_ptr<KFile> file(new KFile(filename));
    Held& held = *file->_held;
    if (read) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(filename, error)) {
            return nullptr;
        }
        held.bytes = ReadWhole(filename);
        held.binarySource = std::make_unique<std::ifstream>(filename, std::ios::binary);
        held._binary_reader = std::make_unique<Engine::BinaryReader>(held.bytes);
        return file;
    }
    held.binaryFile = std::make_unique<std::ofstream>(filename, std::ios::binary | std::ios::trunc);
    if (!*held.binaryFile) {
        Raise("cannot create", filename, errno != 0 ? errno : EIO);
    }
    held._binary_writer = std::make_unique<Engine::BinaryWriter>();
    return file;
}

bool KFile::IsSafeRelativeName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return false;
    }
    const std::filesystem::path path(name);
    if (path.is_absolute() || path.has_root_path()) {
        return false;
    }
    for (const std::filesystem::path& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::unique_ptr<KFile> KFile::OpenText(const std::string& filename, bool read) {
    if (!IsSafeRelativeName(filename)) {
        KLogger::WriteError("KFile.OpenText: refused the name \"{0}\": it must stay inside the data folder",
                            {Engine::FormatArg(filename)});
        return nullptr;
    }
    const std::filesystem::path path = Engine::Application::persistentDataPath() / filename;
    std::unique_ptr<KFile> file(new KFile(path.string()));
    Held& held = *file->_held;
    if (read) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            return nullptr;
        }
        held._text_reader = std::make_unique<std::ifstream>(path, std::ios::binary);
        if (!*held._text_reader) {
            Raise("cannot open", path, errno != 0 ? errno : EIO);
        }
        return file;
    }
    std::filesystem::create_directories(path.parent_path());
    held._text_writer = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*held._text_writer) {
        Raise("cannot create", path, errno != 0 ? errno : EIO);
    }
    return file;
}

std::ofstream* KFile::StreamWriter() {
    return _held->_text_writer.get();
}

std::ifstream* KFile::StreamReader() {
    return _held->_text_reader.get();
}

Engine::BinaryWriter* KFile::BinaryWriter() {
    return _held->_binary_writer.get();
}

Engine::BinaryReader* KFile::BinaryReader() {
    return _held->_binary_reader.get();
}

std::ios* KFile::Stream() {
    Held& held = *_held;
    if (held.binaryFile) {
        return held.binaryFile.get();
    }
    if (held.binarySource) {
        return held.binarySource.get();
    }
    if (held._text_writer) {
        return held._text_writer.get();
    }
    return held._text_reader.get();
}

void KFile::WriteLine(std::string_view text) {
    WaitForPending();
    _held->WriteLine(text);
}

std::optional<std::string> KFile::ReadLine() {
    WaitForPending();
    return _held->ReadLine();
}

Engine::Task<void> KFile::WriteLineAsync(std::string text, bool main_thread) {
    if (!_held->_text_writer) {
        return ContinueAfter(Engine::Task<void>::CompletedTask(), main_thread);
    }
    // The work holds what it writes to, and runs after the operation before it.
    _pending = Engine::ThreadPool::Shared().Run([held = _held, before = _pending, text = std::move(text)] {
        if (before.IsValid()) {
            before.Wait();
        }
        held->WriteLine(text);
    });
    return ContinueAfter(_pending, main_thread);
}

Engine::Task<std::string> KFile::ReadLineAsync(bool main_thread) {
    if (!_held->_text_reader) {
        return ContinueAfter(Engine::Task<std::string>::FromResult(std::string()), main_thread);
    }
    Engine::Task<std::string> read = Engine::ThreadPool::Shared().Run([held = _held, before = _pending] {
        if (before.IsValid()) {
            before.Wait();
        }
        return held->ReadLine().value_or("");
    });
    _pending = Completion(read);
    return ContinueAfter(std::move(read), main_thread);
}

void KFile::WaitForPending() {
    if (_pending.IsValid()) {
        _pending.Wait();
        _pending = {};
    }
}

void KFile::Close() {
    WaitForPending();
    Held& held = *_held;
    const std::lock_guard lock(held.mutex);
    held._text_writer.reset();
    held._text_reader.reset();
    held._binary_reader.reset();
    held.binarySource.reset();
    held.bytes.clear();
    std::unique_ptr<std::ofstream> file = std::move(held.binaryFile);
    std::unique_ptr<Engine::BinaryWriter> writer = std::move(held._binary_writer);
    if (file && writer) {
        const auto& bytes = writer->Bytes();
        file->write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file->close();
        if (!*file) {
            Raise("cannot write", _fullname, EIO);
        }
    }
}

void KFile::Dispose(bool disposing) {
    if (disposedValue) {
        return;
    }
    disposedValue = true;
    if (disposing) {
        try {
            Close();
        } catch (const std::exception& error) {
            KLogger::WriteError("KFile: closing \"{0}\" failed: {1}",
                                {Engine::FormatArg(_fullname), Engine::FormatArg(std::string(error.what()))});
        }
    }
}

void KFile::Dispose() {
    Dispose(true);
}

bool KFile::Exists(const std::string& filename) {
    std::error_code error;
    return std::filesystem::is_regular_file(filename, error);
}

void KFile::WriteAllText(const std::string& filepath, std::string_view text) {
    ReplaceFile(filepath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string KFile::ReadAllText(const std::string& filepath) {
    const std::vector<std::uint8_t> bytes = ReadWhole(filepath);
    return std::string(
        WithoutByteOrderMark(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

void KFile::WriteAllBytes(const std::string& filepath, std::span<const std::uint8_t> bytes) {
    ReplaceFile(filepath, bytes);
}

std::vector<std::uint8_t> KFile::ReadAllBytes(const std::string& filepath) {
    return ReadWhole(filepath);
}

Engine::Task<void> KFile::WriteAllTextAsync(std::string filepath, std::string text, bool main_thread) {
    return ContinueAfter(
        Engine::ThreadPool::Shared().Run(
            [filepath = std::move(filepath), text = std::move(text)] { WriteAllText(filepath, text); }),
        main_thread);
}

Engine::Task<std::string> KFile::ReadAllTextAsync(std::string filepath, bool main_thread) {
    return ContinueAfter(
        Engine::ThreadPool::Shared().Run([filepath = std::move(filepath)] { return ReadAllText(filepath); }),
        main_thread);
}

Engine::Task<void> KFile::WriteAllBytesAsync(std::string filepath, std::vector<std::uint8_t> bytes,
                                             bool main_thread) {
    return ContinueAfter(
        Engine::ThreadPool::Shared().Run(
            [filepath = std::move(filepath), bytes = std::move(bytes)] { WriteAllBytes(filepath, bytes); }),
        main_thread);
}

Engine::Task<std::vector<std::uint8_t>> KFile::ReadAllBytesAsync(std::string filepath, bool main_thread) {
    return ContinueAfter(
        Engine::ThreadPool::Shared().Run([filepath = std::move(filepath)] { return ReadAllBytes(filepath); }),
        main_thread);
}

void KFile::WriteAllBinaryDatas(const std::string& filename, const BinaryDataWriter& fun_writer) {
    const std::shared_ptr<Engine::BinaryFormatter> formatter = KSerialization::MakeBinaryFormatter();
    Engine::BinaryWriter stream;
    fun_writer(*formatter, stream);
    WriteAllBytes(filename, stream.Bytes());
}

bool KFile::ReadAllBinaryDatas(const std::string& filename, const BinaryDataReader& fun_reader) {
    const std::vector<std::uint8_t> bytes = ReadAllBytes(filename);
    const std::shared_ptr<Engine::BinaryFormatter> formatter = KSerialization::MakeBinaryFormatter();
    Engine::BinaryReader stream(bytes);
    fun_reader(*formatter, stream);
    return true;
}

}  // namespace Oskel
