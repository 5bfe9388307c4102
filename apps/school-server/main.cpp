// The stand-in school content server: serves the game's six school endpoints over HTTP or HTTPS
// from a SQLite file or a PostgreSQL database, and the developer's commands on that database (add
// a pupil, set the shutdown period, read back what the game posted).
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <pthread.h>

#include "apps/school-server/DemoClass.h"
#include "apps/school-server/FaultSwitch.h"
#include "apps/school-server/FormReader.h"
#include "apps/school-server/HexText.h"
#include "apps/school-server/PasswordHash.h"
#include "apps/school-server/PostgresStore.h"
#include "apps/school-server/RecordsReport.h"
#include "apps/school-server/SchoolApi.h"
#include "apps/school-server/SchoolHttpServer.h"
#include "apps/school-server/SqliteStore.h"
#include "apps/school-server/Timestamp.h"
#include "platform/tasks/ThreadPool.h"

namespace {

using SchoolServer::Store;

/// A random (version 4) UUID in its usual text form.
std::string NewUuid() {
    // The cuts below expect 32 hex digits, which they lay out as 8-4-4-4-12.
    std::string hex = SchoolServer::HexText::Random(16);
    // Digit 12 carries the UUID's version and digit 16 its variant, whose top two bits must be 10.
    // The line below keeps the low two bits of the random digit and picks one of 8, 9, a and b:
    // "e" is 14, 14 & 3 is 2, so it becomes "a".
    hex[12] = '4';
    hex[16] = "89ab"[std::stoi(hex.substr(16, 1), nullptr, 16) & 3];
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
           "-" + hex.substr(20);
}

/// The one line of a file that holds a secret (its line end dropped); none when the file cannot be
/// read or is not one line of 1 to 256 bytes of text. Never says what the file holds.
std::optional<std::string> ReadSecretLine(const std::string& file) {
    // Binary mode leaves the line end as it is in the file, so a "\r\n" is taken off by the two
    // steps below.
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read from the stream's buffer without changing the stream's state, so a file
    // that could not be opened shows up here by its failed state instead of passing for an empty
    // one.
    if (!in.good() && !in.eof())
        return std::nullopt;
    // Drops one line end at the most, "\n" before "\r" because that is their order from the back.
    // A second line or a further line end stays in the text and is left to the check below.
    if (text.ends_with('\n'))
        text.pop_back();
    if (text.ends_with('\r'))
        text.pop_back();
    if (text.empty() || !SchoolServer::FormReader::IsCleanText(text, 256))
        return std::nullopt;
    return text;
}

/// "+09:00" or "-05:30" as minutes east of UTC; none for anything else or beyond 14 hours.
std::optional<int> ParseUtcOffset(const std::string& text) {
    // The length is checked before the single characters are read. The part after the sign has the
    // form of a time of day, so IsTimeOfDay vouches for the digits and std::stoi below cannot
    // throw.
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' ||
        !SchoolServer::Timestamp::IsTimeOfDay(text.substr(1)))
        return std::nullopt;
    // "-05:30" gives 5 * 60 + 30 = 330 and the sign is put on at the end, so the minutes count in
    // the same direction as the hours. "+14:00" is the last value accepted, at 840.
    const int minutes = std::stoi(text.substr(1, 2)) * 60 + std::stoi(text.substr(4, 2));
    if (minutes > 14 * 60)
        return std::nullopt;
    return text[0] == '-' ? -minutes : minutes;
}

/// This machine's time zone's offset now.
int LocalUtcOffsetMinutes() {
    // tm_gmtoff is in seconds east of UTC and includes daylight saving time if it is in force:
    // 32400 becomes 540. The value is taken once at the start, so a later clock change does not
    // reach a running server.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

/// Runs the server until SIGINT or SIGTERM.
int Serve(Store& store, SchoolServer::SchoolHttpServer::Options options, bool tokenGiven) {
    // The signals are taken by sigwait below, so every thread started from here on blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Built after the mask is set, because a new thread inherits the mask of the thread that
    // starts it.
    SchoolServer::SchoolHttpServer server(store, options);
    if (!server.Start())
        return 1;
    // The token is for whoever started the server; the request log never shows it.
    std::cout << "control token: " << (tokenGiven ? std::string("(as given)") : options.controlToken) << "\n";
    if (options.fault.kind != SchoolServer::FaultSwitch::Kind::None)
        std::cout << "fault: " << SchoolServer::FaultSwitch::Name(options.fault) << "\n";
    // Printed after Start has succeeded, since with port 0 the real port is not known earlier.
    // std::endl flushes this line and those before it, so a program reading the output through a
    // pipe can wait for it.
    std::cout << "listening on " << server.Url() << std::endl;
    int signal = 0;
    // Blocks this thread until one of the two signals is pending. The shutdown then runs as
    // ordinary code, free of the limits on what a signal handler may call.
    sigwait(&signals, &signal);
    server.Stop();
    std::cout << "stopped" << std::endl;
    return 0;
}

/// Where the commands keep their data: a SQLite file (--db) or a PostgreSQL database (--postgres).
struct StoreChoice {
    // Exactly one of these two fields may be set. Problem checks that, and has to be asked before
    // Open.
    std::string file;
    std::string postgres;  // may hold a password: never printed

    // Called for every subcommand with the same object, so all of them write into the same two
    // strings. That works because a run accepts exactly one subcommand. The options keep
    // references to the fields, so the object has to stay in place until parsing is done.
    void AddOptions(CLI::App* command) {
        command->add_option("--db", file, "SQLite database file (created when missing)");
        command->add_option("--postgres", postgres,
                            "PostgreSQL connection string (libpq's key=value pairs or a postgresql:// URI) "
                            "instead of --db; a password is better kept in PGPASSFILE or ~/.pgpass");
    }
    /// Why the choice cannot be used; empty when it can.
    std::string Problem() const {
        // The two tests are equal when both are empty or both are given, so one comparison covers
        // both mistakes.
        if (file.empty() == postgres.empty())
            return "give the database as --db FILE or --postgres CONNECTION (one of them)";
        return {};
    }
    /// `connections`: how many operations may run side by side (PostgreSQL; SQLite runs one at a time).
    std::unique_ptr<Store> Open(std::size_t connections = 1) const {
        // The connection count matters for PostgreSQL alone and is not passed to SQLite. The
        // caller owns the store that is returned.
        if (!postgres.empty())
            return SchoolServer::PostgresStore::Open(postgres, connections);
        return SchoolServer::SqliteStore::Open(file);
    }
};

}  // namespace

// Declares all subcommands and the variables their options write into, parses once, then runs the
// branch of the one that was given. A branch checks its values before it opens the database, so a
// refused command leaves no trace there. The result is 0 on success, 2 for values refused here and
// 1 when the server cannot start or an exception arrives; CLI11 picks the code for what it rejects
// itself.
int main(int argc, char** argv) {
    CLI::App app{"Pennyroad's stand-in school content server"};
    app.require_subcommand(1);
    StoreChoice db;

    CLI::App* serve = app.add_subcommand("serve", "Serve the school endpoints until SIGINT or SIGTERM");
    db.AddOptions(serve);
    // Options that are not given leave these fields alone, so the defaults are those of
    // SchoolHttpServer::Options.
    SchoolServer::SchoolHttpServer::Options options;
    serve->add_option("--port", options.port, "Port to listen on; 0 takes a free one (printed)")
        ->check(CLI::Range(0, 65535));
    serve->add_option("--bind", options.bind, "127.0.0.1 (this machine only) or 0.0.0.0 (every interface)")
        ->capture_default_str();
    serve->add_flag("--https", options.https, "Serve HTTPS with --cert and --key");
    serve->add_option("--cert", options.certificateFile, "PEM certificate (chain) for --https")
        ->check(CLI::ExistingFile);
    serve->add_option("--key", options.privateKeyFile, "PEM private key for --https")
        ->check(CLI::ExistingFile);
    // Kept as text during parsing; the serve branch hands it to FaultSwitch::Parse, and "none"
    // goes the same way as a given value.
    std::string fault = "none";
    serve
        ->add_option("--fault", fault,
                     "Fault from the start: none, refuse, 500, slow:MS or drop, for every endpoint or, with "
                     "@ENDPOINT after it (drop@game/prog/save), for that one")
        ->capture_default_str();
    std::string token;
    serve->add_option("--control-token", token, "Token of the control endpoint (else a random one, printed)");
    std::string teacherPasswordFile;
    serve
        ->add_option(
            "--teacher-password-file", teacherPasswordFile,
            "File whose one line is the teacher's password for the page /teacher (else the page is off)")
        ->check(CLI::ExistingFile);
    std::string utcOffset;
    serve->add_option(
        "--utc-offset", utcOffset,
        "The school's UTC offset, +HH:MM, where the teacher page's days begin (else this machine's)");

    CLI::App* demoClass = app.add_subcommand(
        "demo-class",
        "Fill an empty database with a made-up class and a week of play, to try the teacher page");
    db.AddOptions(demoClass);

    CLI::App* addPupil =
        app.add_subcommand("add-pupil", "Add a pupil's account; prints its uuid and user number");
    db.AddOptions(addPupil);
    // The options write straight into this record. The password is kept apart, as the record takes
    // just its hash, and the user number is not an option because the store assigns it.
    Store::Pupil pupil;
    std::string password;
    addPupil->add_option("--login", pupil.loginId, "Login id")->required();
    addPupil->add_option("--password", password, "Password (stored as a salted hash only)")->required();
    addPupil->add_option("--uuid", pupil.uuid, "User id (else a random UUID)");
    addPupil->add_flag("--guest", pupil.guest, "The shared guest account");
    addPupil->add_flag("--locked", pupil.locked, "Locked: the login is refused");

    CLI::App* setShutdown = app.add_subcommand("set-shutdown", "Set the daily shutdown period");
    db.AddOptions(setShutdown);
    Store::ShutdownPeriod period;
    setShutdown->add_option("--start", period.start, "Start, HH:mm")->required();
    setShutdown->add_option("--end", period.end, "End, HH:mm")->required();

    CLI::App* clearShutdown = app.add_subcommand("clear-shutdown", "Remove the shutdown period");
    db.AddOptions(clearShutdown);

    CLI::App* records = app.add_subcommand("records", "Print what the game posted for a pupil");
    db.AddOptions(records);
    std::string uuid;
    std::string login;
    CLI::Option* byUuid = records->add_option("--uuid", uuid, "The pupil's user id");
    CLI::Option* byLogin = records->add_option("--login", login, "The pupil's login id");
    // Giving both is already an error of parsing. Giving neither is not, so the records branch
    // tests for that itself.
    byUuid->excludes(byLogin);
    std::size_t last = 0;
    records
        ->add_option("--last", last,
                     "Show only the N most recent entries of each list (the totals count all)")
        ->check(CLI::PositiveNumber);

    // On a parsing error, and also after printing the help, this macro returns from main with
    // CLI11's exit code, so nothing below runs.
    CLI11_PARSE(app, argc, argv);

    const auto refuse = [](const std::string& message) {
        std::cerr << "school-server: " << message << "\n";
        return 2;
    };
    if (const std::string problem = db.Problem(); !problem.empty())
        return refuse(problem);
    try {
        if (serve->parsed()) {
            const std::optional<SchoolServer::FaultSwitch::Mode> mode =
                SchoolServer::FaultSwitch::Parse(fault);
            if (!mode)
                return refuse(
                    "--fault must be none, refuse, 500, slow:MS (MS up to 600000) or drop, optionally "
                    "followed by @ and an endpoint (drop@game/prog/save)");
            options.fault = *mode;
            if (options.https && (options.certificateFile.empty() || options.privateKeyFile.empty()))
                return refuse("--https needs --cert and --key");
            // Counts the option instead of testing the string, so an empty token given on purpose
            // is refused and not silently replaced by a random one.
            const bool tokenGiven = serve->count("--control-token") > 0;
            if (tokenGiven && (token.empty() || !SchoolServer::FormReader::IsCleanText(token, 256)))
                return refuse("--control-token must be 1 to 256 bytes of text");
            options.controlToken = tokenGiven ? token : SchoolServer::HexText::Random(16);
            // Without the option the password stays as Options has it, which is how the teacher
            // page is left off. The refusal names the rule and not the content of the file.
            if (!teacherPasswordFile.empty()) {
                const std::optional<std::string> teacherPassword = ReadSecretLine(teacherPasswordFile);
                if (!teacherPassword)
                    return refuse("--teacher-password-file must hold one line of 1 to 256 bytes of text");
                options.teacher.password = *teacherPassword;
            }
            // An empty string stands for "not given" and takes the machine's offset, a value that
            // cannot fail; an empty result therefore means that the given text was wrong.
            const std::optional<int> offset =
                utcOffset.empty() ? LocalUtcOffsetMinutes() : ParseUtcOffset(utcOffset);
            if (!offset)
                return refuse("--utc-offset must be +HH:MM or -HH:MM, within 14 hours");
            options.teacher.utcOffsetMinutes = *offset;
            // A connection for each of the workers that answer requests.
            const std::unique_ptr<Store> store = db.Open(Engine::ThreadPool::Shared().ThreadCount());
            // The store is owned here and the server borrows it. Serve destroys its server before
            // it returns, so the store outlives everything that refers to it.
            return Serve(*store, options, tokenGiven);
        }
        if (demoClass->parsed()) {
            // The temporary store lives until the end of this statement, so it stays open while
            // Fill works and is closed before the result is printed.
            const int added = SchoolServer::DemoClass::Fill(*db.Open());
            std::cout << "demo class: " << added
                      << " pupils with a week of play; their password: " << SchoolServer::DemoClass::kPassword
                      << "\n";
            return 0;
        }
        if (addPupil->parsed()) {
            // An empty --uuid counts as not given. The generated id passes through the same check
            // as a given one.
            if (pupil.uuid.empty())
                pupil.uuid = NewUuid();
            if (!SchoolServer::FormReader::IsUuid(pupil.uuid))
                return refuse("--uuid must be 1 to 64 printable characters without spaces");
            // The limit is the one SchoolApi declares for logins, and the login_id column holds
            // 256 characters as well.
            if (pupil.loginId.empty() || !SchoolServer::FormReader::IsCleanText(
                                             pupil.loginId, SchoolServer::SchoolApi::kMostLoginBytes))
                return refuse("--login must be 1 to 256 bytes of text");
            if (password.empty() ||
                !SchoolServer::FormReader::IsCleanText(password, SchoolServer::SchoolApi::kMostLoginBytes))
                return refuse("--password must be 1 to 256 bytes of text");
            // Hashed after all checks have passed, so a refused command does not spend time on it.
            // From here on the database is given the hash and not the password.
            pupil.passwordHash = SchoolServer::PasswordHash::Make(password);
            // The output comes from the returned record, because the user number is chosen while
            // the row is inserted and is not known in `pupil`.
            const Store::Pupil added = db.Open()->AddPupil(pupil);
            std::cout << "uuid: " << added.uuid << "\nuserNo: " << added.userNo << "\n";
            return 0;
        }
        if (setShutdown->parsed()) {
            // Each time is checked by itself and the two are not compared, so a period that runs
            // past midnight, such as 22:00 to 06:00, is accepted.
            if (!SchoolServer::Timestamp::IsTimeOfDay(period.start) ||
                !SchoolServer::Timestamp::IsTimeOfDay(period.end))
                return refuse("--start and --end must be times of day as HH:mm (00:00 to 23:59)");
            db.Open()->SetShutdown(period);
            std::cout << "shutdown period: " << period.start << " to " << period.end << "\n";
            return 0;
        }
        if (clearShutdown->parsed()) {
            // An empty optional stands for "no period", so setting and clearing share one method
            // of the store.
            db.Open()->SetShutdown(std::nullopt);
            std::cout << "shutdown period: none\n";
            return 0;
        }
        if (records->parsed()) {
            // True when neither is given, and also when the one that is given is an empty string.
            if (uuid.empty() == login.empty())
                return refuse("records needs --uuid or --login");
            // Opening a SQLite store creates a missing file, so a mistyped path would leave a new
            // empty database behind and report an unknown pupil. The test has to come before Open.
            if (!db.file.empty() && !std::filesystem::exists(db.file))
                return refuse("no database '" + db.file + "'");
            const std::unique_ptr<Store> store = db.Open();
            const std::optional<Store::Pupil> found =
                uuid.empty() ? store->PupilByLogin(login) : store->PupilByUuid(uuid);
            if (!found)
                return refuse("no such pupil");
            // Stays empty without --last, which makes the report show every entry. The option's
            // own check refuses 0.
            std::optional<std::size_t> shown;
            if (records->count("--last") > 0)
                shown = last;
            std::cout << SchoolServer::RecordsReport::Write(*found, store->Records(found->userNo), shown);
            return 0;
        }
    } catch (const std::exception& error) {
        // Whatever the branches throw ends here, such as a database that cannot be opened, and
        // becomes one line on the error output.
        std::cerr << "school-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
