// KUtil's files, folders, INI files, processes, windows and mail.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <curl/curl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/data/KFile.h"
#include "framework/shell/KLogger.h"
#include "framework/util/DirectoryNotFoundError.h"
#include "framework/util/KUtil.h"
#include "platform/host/Application.h"

extern char** environ;

namespace Oskel {

namespace fs = std::filesystem;

// ---- Files and folders ----

std::string KUtil::pathForDocumentsFile(const std::string& filename) {
    return (Engine::Application::dataPath().parent_path() / filename).string();
}

std::string KUtil::CurrentDirectory() {
    return fs::current_path().string();
}

void KUtil::SetCurrentDirectory(const std::string& folder) {
    fs::current_path(folder);
}

void KUtil::CreateFolder(const std::string& folder) {
    fs::create_directories(folder);
}

bool KUtil::ExistsFolder(const std::string& folder) {
    return fs::is_directory(folder);
}

void KUtil::DeleteFolder(const std::string& folder, bool recursive) {
    const fs::file_status status = fs::symlink_status(folder);
    if (!fs::exists(status)) {
        return;
    }
    // remove_all removes a symlink as a link and never descends through one.
    if (recursive) {
        fs::remove_all(folder);
    } else {
        fs::remove(folder);
    }
}

std::string KUtil::GetFolderName(const std::string& fullname) {
    return fs::path(fullname).parent_path().string();
}

std::string KUtil::CombinePath(std::span<const std::string> paths) {
    fs::path combined;
    for (const std::string& piece : paths) {
        combined /= piece;
    }
    return combined.string();
}

void KUtil::DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName,
                          bool copySubDirs) {
    if (!fs::is_directory(fs::symlink_status(sourceDirName)) && !fs::is_directory(sourceDirName)) {
        throw DirectoryNotFoundError("Source directory does not exist or could not be found: " +
                                     sourceDirName);
    }
    fs::create_directories(destDirName);
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDirName)) {
        const fs::path target = fs::path(destDirName) / entry.path().filename();
        if (entry.is_symlink() && fs::is_directory(entry.path())) {
            continue;  // a link to a folder may lead out of the tree, or round in a loop
        }
        if (entry.is_directory()) {
            if (copySubDirs) {
                DirectoryCopy(entry.path().string(), target.string(), true);
            }
        } else if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
}

void KUtil::WriteAllText(const std::string& filename, std::string_view text) {
    KFile::WriteAllText(filename, text);
}

std::string KUtil::ReadAllText(const std::string& filename) {
    return KFile::ReadAllText(filename);
}

// ---- INI files ----

namespace {

std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> ReadLines(const std::string& filePath) {
    std::vector<std::string> lines;
    if (!fs::exists(filePath)) {
        return lines;
    }
    std::istringstream in(KFile::ReadAllText(filePath));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool IsSection(const std::string& line, std::string* name) {
    const std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') {
        return false;
    }
    *name = Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2));
    return true;
}

// Section and key names compare without letter case, as the classic INI functions do.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsKey(const std::string& line, std::string_view key, std::string* value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || !SameName(Trim(std::string_view(line).substr(0, equals)), key)) {
        return false;
    }
    if (value != nullptr) {
        *value = Trim(std::string_view(line).substr(equals + 1));
    }
    return true;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

void KUtil::WriteIniString(const std::string& section, const std::string& key, const std::string& val,
                           const std::string& filePath) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(val) ||
        key.find('=') != std::string::npos) {
        // A line break would write a second entry (or section) of the caller's text.
        KLogger::WriteError(
            "[KUtil] WriteIniString: a section, key or value with a line break, or a key with '='");
        return;
    }
    std::vector<std::string> lines = ReadLines(filePath);
    std::string current;
    bool inSection = false;
    std::size_t insertAt = std::string::npos;
    bool written = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        std::string name;
        if (IsSection(lines[i], &name)) {
            if (inSection) {
                break;
            }
            inSection = SameName(name, section);
            if (inSection) {
                insertAt = i + 1;
            }
        } else if (inSection) {
            if (IsKey(lines[i], key, nullptr)) {
                lines[i] = key + "=" + val;
                written = true;
            } else if (!Trim(lines[i]).empty()) {
                insertAt = i + 1;
            }
        }
    }
    if (!written) {
        if (insertAt == std::string::npos) {
            lines.push_back("[" + section + "]");
            insertAt = lines.size();
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + val);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    KFile::WriteAllText(filePath, text);
}

std::string KUtil::ReadIniString(const std::string& section, const std::string& key, const std::string& def,
                                 const std::string& filePath) {
    bool inSection = false;
    for (const std::string& line : ReadLines(filePath)) {
        std::string name;
        std::string value;
        if (IsSection(line, &name)) {
            inSection = SameName(name, section);
        } else if (inSection && IsKey(line, key, &value)) {
            return value.substr(0, 255);
        }
    }
    return def;
}

// ---- Processes ----

std::vector<std::string> KUtil::SplitArguments(std::string_view arguments) {
    std::vector<std::string> result;
    std::string current;
    bool inQuotes = false;
    bool any = false;
    for (const char c : arguments) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if (!inQuotes && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (any) {
                result.push_back(std::move(current));
                current.clear();
                any = false;
            }
        } else {
            current += c;
            any = true;
        }
    }
    if (any) {
        result.push_back(std::move(current));
    }
    return result;
}

std::optional<int> KUtil::ExecuteProcess(const std::string& path, const std::string& program_name,
                                         bool check_duplicate_run, const std::string& arguments, int) {
    if (check_duplicate_run) {
        IsRunningProcess(program_name, false);
    }
    const std::string program = (fs::path(path) / program_name).string();
    std::vector<std::string> argv = SplitArguments(arguments);
    argv.insert(argv.begin(), program);
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!path.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, path.c_str());
    }
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        KLogger::WriteError("[KUtil] ExecuteProcess {0}: {1}", {program, std::strerror(error)});
        return std::nullopt;
    }
    return static_cast<int>(pid);
}

int KUtil::WaitForExit(int processId) {
    int status = 0;
    while (waitpid(processId, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// The ids of this user's processes named exactly `name` (the kernel's command name, which it
// cuts to 15 bytes, so a longer name is compared on those).
std::vector<pid_t> ProcessesNamed(const std::string& name) {
    std::vector<pid_t> found;
    const std::string wanted = name.substr(0, 15);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string id = entry.path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != ::getuid()) {
            continue;
        }
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        if (std::getline(comm, command) && command == wanted) {
            const pid_t pid = static_cast<pid_t>(std::stol(id));
            if (pid != ::getpid()) {
                found.push_back(pid);
            }
        }
    }
    return found;
}

}  // namespace

bool KUtil::IsRunningProcess(const std::string& program_name, bool duplicate_running) {
    if (ProcessesNamed(program_name).empty()) {
        return false;
    }
    if (duplicate_running) {
        return true;
    }
    KillProcess(program_name);
    return false;
}

bool KUtil::IsRunningProcess(int processId) {
    return processId > 0 && (::kill(processId, 0) == 0 || errno == EPERM);
}

void KUtil::KillProcess(const std::string& program_name) {
    for (const pid_t pid : ProcessesNamed(program_name)) {
        ::kill(pid, SIGTERM);
    }
}

// ---- Windows ----

namespace {
void NoWindows(const char* what) {
    KLogger::WriteWarning("[KUtil] {0}: window control is only available on desktop Windows", {what});
}
}  // namespace

std::intptr_t KUtil::WindowHandleByProcessID(int) {
    NoWindows("WindowHandleByProcessID");
    return 0;
}

std::intptr_t KUtil::GetWinHandle(int pid) {
    return WindowHandleByProcessID(pid);
}

KUtil::WinRect KUtil::GetWindowRect(int) {
    NoWindows("GetWindowRect");
    return {};
}

void KUtil::SetWindowRect(int, int, int, int, int) {
    NoWindows("SetWindowRect");
}

// ---- Mail ----

namespace {

struct Payload {
    std::string text;
    std::size_t sent = 0;
};

std::size_t ReadPayload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* payload = static_cast<Payload*>(user);
    const std::size_t n = std::min(size * count, payload->text.size() - payload->sent);
    std::memcpy(buffer, payload->text.data() + payload->sent, n);
    payload->sent += n;
    return n;
}

}  // namespace

bool KUtil::SendEMail(const std::string& mail_sender, const std::string& mail_receiver,
                      const std::string& subject, const std::string& body) {
    if (HasLineBreak(mail_sender) || HasLineBreak(mail_receiver) || HasLineBreak(subject)) {
        KLogger::WriteError("[KUtil] SendEMail: a sender, receiver or subject with a line break is refused");
        return false;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return false;
    }
    // Lines of the body that start with a dot are the client's to escape; curl does it.
    Payload payload{"From: <" + mail_sender + ">\r\nTo: <" + mail_receiver + ">\r\nSubject: " + subject +
                    "\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n" + body + "\r\n"};
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + mail_receiver + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, s_smtpServerHost.c_str());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + mail_sender + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadPayload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &payload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        KLogger::WriteError("[KUtil] SendEMail: {0}", {curl_easy_strerror(result)});
        return false;
    }
    return true;
}

}  // namespace Oskel
