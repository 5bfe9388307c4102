// The school server under load, as a school's whole roll sends it: many simulated pupils, each
// posting its time log ("game/over") and now and then a stage clear ("game/prog/save"), over a
// fixed number of kept-alive connections that are never idle, for a bounded time, on loopback.
// Then the server is stopped and the database read back: every record the server acknowledged
// ({"code":1}) must be there. Prints the rate and latencies; exits non-zero when anything
// acknowledged is missing or any answer was not a success.
//
//   school_server_load --program build/apps/school-server/school-server (--db FILE | --postgres CONN)
//                      [--pupils 2000] [--connections 64] [--seconds 30] [--clear-every 10]
//
// The database must be new (the pupils are added first, with cheap password hashes: nobody logs
// in). The server is the real program, started here on a free port with its request log in a
// file beside nothing else; the client is one thread driving libcurl's multi interface, so the
// rate is the server's and not the client's threads' contention.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apps/school-server/PasswordHash.h"
#include "apps/school-server/PostgresStore.h"
#include "apps/school-server/SqliteStore.h"

// main adds the pupils through a Store and closes it, Server spawns the program and learns its
// address from the child's standard output, and Drive sends the load there. Drive keeps one Slot
// per connection, each tied to its own libcurl easy handle, and books finished requests in a Tally
// by pupil index. After the server has exited, main opens the store again and compares it with the
// Tally pupil by pupil. The pupils vector and the Tally's two per-pupil vectors must therefore
// keep the same length and order throughout.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using SchoolServer::Store;

// Exactly one of file and postgres is non-empty once main has checked the options, and that choice
// decides both the store opened here and the server's arguments.
struct Settings {
    std::string program;
    std::string file;
    std::string postgres;
    int pupils = 2000;
    int connections = 64;
    double seconds = 30;
    int clearEvery = 10;  // one request in this many is a stage clear
};

// Called once to add the pupils and once to read the records back, so both see the database the
// server was given.
std::unique_ptr<Store> OpenStore(const Settings& settings) {
    if (!settings.postgres.empty())
        return SchoolServer::PostgresStore::Open(settings.postgres, 1);
    return SchoolServer::SqliteStore::Open(settings.file);
}

/// The server program, running until this object ends (SIGTERM, then a wait).
class Server {
public:
    // Returns only once the server has announced its address, so Url() is usable straight away.
    // When it throws, the destructor does not run, so each failing path has to release what it
    // holds first.
    Server(const Settings& settings, const std::filesystem::path& log) {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("no pipe");
        std::vector<std::string> args = {settings.program, "serve", "--port", "0"};
        if (settings.postgres.empty()) {
            args.insert(args.end(), {"--db", settings.file});
        } else {
            args.insert(args.end(), {"--postgres", settings.postgres});
        }
        // The child's standard output goes into the pipe, where the address is read from, and its
        // standard error goes into the log file, emptied first if it exists.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // argv points into the strings of args, so args must be complete before this loop and stay
        // unchanged until the spawn. The closing null pointer marks the end of the list.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned =
            posix_spawn(&pid_, settings.program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + settings.program);
        }
        // "control token: ...", then "listening on http://127.0.0.1:PORT".
        std::string text;
        // poll wakes at least once a second, so the deadline is noticed even when the server
        // prints nothing.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (text.find("listening on ") == std::string::npos ||
               text.find('\n', text.find("listening on ")) == std::string::npos) {
            pollfd fd{out[0], POLLIN, 0};
            if (Clock::now() > deadline || ::poll(&fd, 1, 1000) < 0)
                break;
            char buffer[512];
            // A poll that timed out leaves revents at 0, so n is 0, nothing is appended and the
            // loop goes on. Zero bytes together with POLLHUP mean that the child has closed its
            // output, which ends the wait.
            const ssize_t n = (fd.revents & (POLLIN | POLLHUP)) ? ::read(out[0], buffer, sizeof buffer) : 0;
            if (n < 0 || (n == 0 && (fd.revents & POLLHUP)))
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        // From here Stop owns the read end and closes it.
        out_ = out[0];
        const std::size_t at = text.find("listening on ");
        if (at == std::string::npos) {
            // The child may still be running without having announced itself, and the destructor
            // will not run after the throw, so it is ended here.
            Stop();
            throw std::runtime_error("the server did not start (its log: " + log.string() + ")");
        }
        // 13 is the length of "listening on ". The newline is left out and the address has no
        // closing slash, so Drive can append "/api/..." to it.
        url_ = text.substr(at + 13, text.find('\n', at) - at - 13);
    }
    ~Server() { Stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const std::string& Url() const { return url_; }
    /// True when the server ended cleanly.
    bool Stop() {
        // Makes a second call harmless, as when the destructor follows an explicit Stop: the first
        // result is returned again. It also keeps kill from being called with -1, which would
        // signal every process the user may signal.
        if (pid_ <= 0)
            return stoppedCleanly_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        ::close(out_);
        // A server killed by the signal instead of handling it and exiting with 0 counts as not
        // clean.
        stoppedCleanly_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return stoppedCleanly_;
    }

private:
    pid_t pid_ = -1;
    // Kept open while the child lives, since writing to a pipe with no reader would raise SIGPIPE
    // in the server.
    int out_ = -1;
    std::string url_;
    bool stoppedCleanly_ = false;
};

// libcurl may deliver one answer in several pieces, so each is appended. Returning any number
// other than size * count would make libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

/// One connection's request in flight.
struct Slot {
    CURL* easy = nullptr;
    // libcurl reads the form from this string without copying it, so it must not change until the
    // request is done.
    std::string body;    // the form
    std::string answer;  // what came back
    Clock::time_point sent;
    int pupil = 0;
    // With pupil and recordId, tells which entry of the Tally an acknowledged answer belongs to.
    bool clear = false;
    std::string recordId;
};

// main sizes the two per-pupil vectors before Drive runs, as Drive indexes them without growing
// them.
struct Tally {
    std::vector<double> latenciesMs;
    std::vector<std::int64_t> timeLogs;            // acknowledged, per pupil
    std::vector<std::vector<std::string>> clears;  // acknowledged record ids, per pupil
    std::int64_t failures = 0;                     // answered otherwise, or not at all
    std::string firstFailure;
};

// Takes a copy because nth_element reorders the values. The index is the fraction of the count,
// rounded down and held to the last element: with 50 values, 0.50 gives index 25 and 0.99 gives
// index 49, the largest. No values give 0.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    const std::size_t at =
        std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

/// Keeps every connection busy until the time is up, then waits for the requests in flight.
double Drive(const Settings& settings, const std::string& url, const std::vector<Store::Pupil>& pupils,
             Tally& tally) {
    CURLM* multi = curl_multi_init();
    // Sized once and never resized: libcurl holds pointers to the slots and to their answer
    // strings.
    std::vector<Slot> slots(static_cast<std::size_t>(settings.connections));
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    std::mt19937_64 random(std::random_device{}());
    std::uint64_t next = 0;
    std::int64_t records = 0;
    const std::string overUrl = url + "/api/game/over";
    const std::string clearUrl = url + "/api/game/prog/save";

    const auto start = Clock::now();
    const auto deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.seconds));
    // Fills an idle slot with the next request and starts it; the slot's handle must not be in the
    // multi handle at that moment.
    const auto send = [&](Slot& slot) {
        // Goes round the pupils in turn: with 2000 of them, request 2000 is pupil 0's again. The
        // list must not be empty, which the lower limit of --pupils ensures.
        slot.pupil = static_cast<int>(next++ % pupils.size());
        const Store::Pupil& pupil = pupils[static_cast<std::size_t>(slot.pupil)];
        // A random draw, so 10 gives a clear in ten requests on average, not exactly every tenth.
        // The first test also keeps 0 from reaching the remainder.
        slot.clear =
            settings.clearEvery > 0 && random() % static_cast<std::uint64_t>(settings.clearEvery) == 0;
        if (slot.clear) {
            // The first 16 hex digits are a counter, so no id repeats within a run; with the 16
            // random digits and the terminator it takes 33 of the 40 bytes.
            char id[40];
            std::snprintf(id, sizeof id, "%016" PRIx64 "%016" PRIx64, static_cast<std::uint64_t>(++records),
                          random());
            slot.recordId = id;
            slot.body = "userNo=" + std::to_string(pupil.userNo) +
                        "&gameNo=6&grade=0&stageNum=" + std::to_string(1 + random() % 6) +
                        "&level=0&recordId=" + slot.recordId;
        } else {
            slot.body = "userNo=" + std::to_string(pupil.userNo) + "&gameNo=6&uuid=" + pupil.uuid;
        }
        // Collect only appends, so a leftover answer would make the next one read
        // {"code":1}{"code":1} and count as a failure.
        slot.answer.clear();
        curl_easy_setopt(slot.easy, CURLOPT_URL, slot.clear ? clearUrl.c_str() : overUrl.c_str());
        curl_easy_setopt(slot.easy, CURLOPT_POSTFIELDS, slot.body.c_str());
        curl_easy_setopt(slot.easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(slot.body.size()));
        slot.sent = Clock::now();
        curl_multi_add_handle(multi, slot.easy);
    };
    for (Slot& slot : slots) {
        slot.easy = curl_easy_init();
        curl_easy_setopt(slot.easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(slot.easy, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(slot.easy, CURLOPT_WRITEDATA, &slot.answer);
        // Leads from a finished easy handle back to its slot.
        curl_easy_setopt(slot.easy, CURLOPT_PRIVATE, &slot);
        // A request without an answer ends as a failure after 30 seconds, so the wait for those in
        // flight cannot last forever.
        curl_easy_setopt(slot.easy, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(slot.easy, CURLOPT_NOSIGNAL, 1L);
        send(slot);
    }
    int running = static_cast<int>(slots.size());
    auto last = start;
    while (running > 0) {
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Slot* slot = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &slot);
            // One reading serves the latency, the deadline check and the end of the measured time.
            last = Clock::now();
            long status = 0;
            curl_easy_getinfo(slot->easy, CURLINFO_RESPONSE_CODE, &status);
            curl_multi_remove_handle(multi, slot->easy);
            // The body is compared exactly, so even an added space would count as a failure.
            if (message->data.result == CURLE_OK && status == 200 && slot->answer == "{\"code\":1}") {
                tally.latenciesMs.push_back(
                    std::chrono::duration<double, std::milli>(last - slot->sent).count());
                if (slot->clear)
                    tally.clears[static_cast<std::size_t>(slot->pupil)].push_back(slot->recordId);
                else
                    ++tally.timeLogs[static_cast<std::size_t>(slot->pupil)];
            } else {
                if (tally.failures++ == 0) {
                    tally.firstFailure = message->data.result != CURLE_OK
                                             ? curl_easy_strerror(message->data.result)
                                             : std::to_string(status) + " " + slot->answer;
                }
            }
            // After the deadline a finished slot stays idle, and the loop ends when the last
            // request in flight is done.
            if (last < deadline) {
                send(*slot);
                // curl_multi_perform counted before this request was added. With a single
                // connection it has just set running to 0, and without this the loop would end
                // with the new request unanswered.
                ++running;
            }
        }
        // Sleeps until a socket is ready or 100 ms have passed, instead of spinning.
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Each handle left the multi handle when its answer was booked. The header list goes after the
    // easy handles, which refer to it until they are cleaned up.
    for (Slot& slot : slots)
        curl_easy_cleanup(slot.easy);
    curl_slist_free_all(headers);
    curl_multi_cleanup(multi);
    // Runs to the last answer rather than to the deadline, so the requests finished after it are
    // matched by the time they took.
    return std::chrono::duration<double>(last - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The school server under the load of a school's pupils"};
    Settings settings;
    app.add_option("--program", settings.program, "The school-server program")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--db", settings.file, "A new SQLite file");
    app.add_option("--postgres", settings.postgres, "A new PostgreSQL database's connection string");
    app.add_option("--pupils", settings.pupils, "Simulated pupils")->check(CLI::Range(1, 1000000));
    app.add_option("--connections", settings.connections, "Connections kept busy")
        ->check(CLI::Range(1, 4096));
    app.add_option("--seconds", settings.seconds, "How long the load lasts")->check(CLI::Range(0.1, 3600.0));
    app.add_option("--clear-every", settings.clearEvery,
                   "One request in this many is a stage clear (0: none)")
        ->check(CLI::Range(0, 1000000));
    CLI11_PARSE(app, argc, argv);
    // Equal means that both were given or neither was. A usage error exits with 2, a failed run
    // with 1.
    if (settings.file.empty() == settings.postgres.empty()) {
        std::cerr << "school_server_load: give --db FILE or --postgres CONNECTION\n";
        return 2;
    }
    const std::string kind = settings.postgres.empty() ? "SQLite" : "PostgreSQL";
    curl_global_init(CURL_GLOBAL_DEFAULT);
    try {
        std::vector<Store::Pupil> pupils;
        {
            // The inner block closes this store before the server opens the same database.
            const std::unique_ptr<Store> store = OpenStore(settings);
            // Time logs are compared by count alone, so older ones could hide a loss.
            if (!store->Pupils().empty())
                throw Store::Error("the database is not new");
            const std::string hash = SchoolServer::PasswordHash::Make("load", 1);
            for (int i = 0; i < settings.pupils; ++i) {
                Store::Pupil pupil;
                pupil.loginId = "load-" + std::to_string(i);
                pupil.uuid = "load-pupil-" + std::to_string(i);
                pupil.passwordHash = hash;
                // Keeps the pupil that AddPupil returns, because the requests and the read-back
                // need its userNo, which is not set here.
                pupils.push_back(store->AddPupil(pupil));
            }
        }
        // The process id keeps runs going on at the same time from sharing a log.
        const std::filesystem::path log = std::filesystem::temp_directory_path() /
                                          ("school-server-load-" + std::to_string(::getpid()) + ".log");
        Tally tally;
        tally.timeLogs.assign(pupils.size(), 0);
        tally.clears.assign(pupils.size(), {});
        double seconds = 0;
        bool clean = false;
        {
            Server server(settings, log);
            seconds = Drive(settings, server.Url(), pupils, tally);
            // Stopped explicitly to learn how the server ended, and before the store is read, so
            // that no record is still being written.
            clean = server.Stop();
        }

        // Everything acknowledged must be stored; more may be (an answer that failed on its way).
        const std::unique_ptr<Store> store = OpenStore(settings);
        std::int64_t ackedLogs = 0, ackedClears = 0, storedLogs = 0, storedClears = 0, lostLogs = 0,
                     lostClears = 0;
        for (std::size_t i = 0; i < pupils.size(); ++i) {
            const Store::PupilRecords records = store->Records(pupils[i].userNo);
            const auto logs = static_cast<std::int64_t>(records.timeLogs.size());
            ackedLogs += tally.timeLogs[i];
            storedLogs += logs;
            // Counted per pupil so that one pupil's surplus cannot cover another's loss: 5
            // acknowledged and 4 stored, beside 3 acknowledged and 4 stored, is one lost, though
            // both totals are 8.
            lostLogs += std::max<std::int64_t>(0, tally.timeLogs[i] - logs);
            // Stage clears carry ids, so each acknowledged one is looked up by itself, and an id
            // stored twice counts once.
            std::set<std::string> stored;
            for (const Store::StageClear& clear : records.stageClears)
                stored.insert(clear.recordId);
            storedClears += static_cast<std::int64_t>(stored.size());
            for (const std::string& id : tally.clears[i]) {
                ++ackedClears;
                lostClears += stored.count(id) ? 0 : 1;
            }
        }
        // Failed answers are left out of the rate.
        const auto acked = static_cast<double>(ackedLogs + ackedClears);
        std::printf(
            "school-server load, %s: %d pupils, %d connections, %.1f s: %.0f requests/s, p50 %.2f ms, "
            "p99 %.2f ms; acknowledged %" PRId64 " time logs and %" PRId64 " stage clears, stored %" PRId64
            " and %" PRId64 ", lost %" PRId64 "; %" PRId64 " failed answers%s\n",
            kind.c_str(), settings.pupils, settings.connections, seconds, seconds > 0 ? acked / seconds : 0,
            Percentile(tally.latenciesMs, 0.50), Percentile(tally.latenciesMs, 0.99), ackedLogs, ackedClears,
            storedLogs, storedClears, lostLogs + lostClears, tally.failures,
            tally.failures ? (" (first: " + tally.firstFailure + ")").c_str() : "");
        // A run in which nothing was acknowledged fails too, since it would have proved nothing.
        const bool ok = lostLogs + lostClears == 0 && tally.failures == 0 && clean && acked > 0;
        if (!ok) {
            std::fprintf(stderr, "school_server_load: %s; the server's log is %s\n",
                         !clean ? "the server did not stop cleanly" : "records lost or requests failed",
                         log.c_str());
        } else {
            // The log is kept after a failed run, where the message above names it.
            std::filesystem::remove(log);
        }
        curl_global_cleanup();
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "school_server_load (" << kind << "): " << error.what() << "\n";
        curl_global_cleanup();
        return 1;
    }
}
