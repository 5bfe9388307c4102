// The stand-in school content server: serves the game's six school endpoints over HTTP or HTTPS
// from a SQLite file, and the developer's commands on that file (add a pupil, set the shutdown
// period, read back what the game posted).
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <pthread.h>

#include "apps/school-server/FaultSwitch.h"
#include "apps/school-server/FormReader.h"
#include "apps/school-server/HexText.h"
#include "apps/school-server/PasswordHash.h"
#include "apps/school-server/RecordsReport.h"
#include "apps/school-server/SchoolApi.h"
#include "apps/school-server/SchoolHttpServer.h"
#include "apps/school-server/SqliteStore.h"
#include "apps/school-server/Timestamp.h"

namespace {

using SchoolServer::Store;

/// A random (version 4) UUID in its usual text form.
std::string NewUuid() {
    std::string hex = SchoolServer::HexText::Random(16);
    hex[12] = '4';
    hex[16] = "89ab"[std::stoi(hex.substr(16, 1), nullptr, 16) & 3];
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
           "-" + hex.substr(20);
}

/// Runs the server until SIGINT or SIGTERM.
int Serve(Store& store, SchoolServer::SchoolHttpServer::Options options, bool tokenGiven) {
    // The signals are taken by sigwait below, so every thread started from here on blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    SchoolServer::SchoolHttpServer server(store, options);
    if (!server.Start())
        return 1;
    // The token is for whoever started the server; the request log never shows it.
    std::cout << "control token: " << (tokenGiven ? std::string("(as given)") : options.controlToken) << "\n";
    if (options.fault.kind != SchoolServer::FaultSwitch::Kind::None)
        std::cout << "fault: " << SchoolServer::FaultSwitch::Name(options.fault) << "\n";
    std::cout << "listening on " << server.Url() << std::endl;
    int signal = 0;
    sigwait(&signals, &signal);
    server.Stop();
    std::cout << "stopped" << std::endl;
    return 0;
}

std::unique_ptr<Store> OpenStore(const std::string& file) {
    return SchoolServer::SqliteStore::Open(file);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Pennyroad's stand-in school content server"};
    app.require_subcommand(1);
    std::string db;

    CLI::App* serve = app.add_subcommand("serve", "Serve the school endpoints until SIGINT or SIGTERM");
    serve->add_option("--db", db, "SQLite database file (created when missing)")->required();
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
    std::string fault = "none";
    serve
        ->add_option("--fault", fault,
                     "Fault from the start: none, refuse, 500, slow:MS or drop, for every endpoint or, with "
                     "@ENDPOINT after it (drop@game/prog/save), for that one")
        ->capture_default_str();
    std::string token;
    serve->add_option("--control-token", token, "Token of the control endpoint (else a random one, printed)");

    CLI::App* addPupil =
        app.add_subcommand("add-pupil", "Add a pupil's account; prints its uuid and user number");
    addPupil->add_option("--db", db, "SQLite database file")->required();
    Store::Pupil pupil;
    std::string password;
    addPupil->add_option("--login", pupil.loginId, "Login id")->required();
    addPupil->add_option("--password", password, "Password (stored as a salted hash only)")->required();
    addPupil->add_option("--uuid", pupil.uuid, "User id (else a random UUID)");
    addPupil->add_flag("--guest", pupil.guest, "The shared guest account");
    addPupil->add_flag("--locked", pupil.locked, "Locked: the login is refused");

    CLI::App* setShutdown = app.add_subcommand("set-shutdown", "Set the daily shutdown period");
    setShutdown->add_option("--db", db, "SQLite database file")->required();
    Store::ShutdownPeriod period;
    setShutdown->add_option("--start", period.start, "Start, HH:mm")->required();
    setShutdown->add_option("--end", period.end, "End, HH:mm")->required();

    CLI::App* clearShutdown = app.add_subcommand("clear-shutdown", "Remove the shutdown period");
    clearShutdown->add_option("--db", db, "SQLite database file")->required();

    CLI::App* records = app.add_subcommand("records", "Print what the game posted for a pupil");
    records->add_option("--db", db, "SQLite database file")->required();
    std::string uuid;
    std::string login;
    CLI::Option* byUuid = records->add_option("--uuid", uuid, "The pupil's user id");
    CLI::Option* byLogin = records->add_option("--login", login, "The pupil's login id");
    byUuid->excludes(byLogin);
    std::size_t last = 0;
    records
        ->add_option("--last", last,
                     "Show only the N most recent entries of each list (the totals count all)")
        ->check(CLI::PositiveNumber);

    CLI11_PARSE(app, argc, argv);

    const auto refuse = [](const std::string& message) {
        std::cerr << "school-server: " << message << "\n";
        return 2;
    };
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
            const bool tokenGiven = serve->count("--control-token") > 0;
            if (tokenGiven && (token.empty() || !SchoolServer::FormReader::IsCleanText(token, 256)))
                return refuse("--control-token must be 1 to 256 bytes of text");
            options.controlToken = tokenGiven ? token : SchoolServer::HexText::Random(16);
            const std::unique_ptr<Store> store = OpenStore(db);
            return Serve(*store, options, tokenGiven);
        }
        if (addPupil->parsed()) {
            if (pupil.uuid.empty())
                pupil.uuid = NewUuid();
            if (!SchoolServer::FormReader::IsUuid(pupil.uuid))
                return refuse("--uuid must be 1 to 64 printable characters without spaces");
            if (pupil.loginId.empty() || !SchoolServer::FormReader::IsCleanText(
                                             pupil.loginId, SchoolServer::SchoolApi::kMostLoginBytes))
                return refuse("--login must be 1 to 256 bytes of text");
            if (password.empty() ||
                !SchoolServer::FormReader::IsCleanText(password, SchoolServer::SchoolApi::kMostLoginBytes))
                return refuse("--password must be 1 to 256 bytes of text");
            pupil.passwordHash = SchoolServer::PasswordHash::Make(password);
            const Store::Pupil added = OpenStore(db)->AddPupil(pupil);
            std::cout << "uuid: " << added.uuid << "\nuserNo: " << added.userNo << "\n";
            return 0;
        }
        if (setShutdown->parsed()) {
            if (!SchoolServer::Timestamp::IsTimeOfDay(period.start) ||
                !SchoolServer::Timestamp::IsTimeOfDay(period.end))
                return refuse("--start and --end must be times of day as HH:mm (00:00 to 23:59)");
            OpenStore(db)->SetShutdown(period);
            std::cout << "shutdown period: " << period.start << " to " << period.end << "\n";
            return 0;
        }
        if (clearShutdown->parsed()) {
            OpenStore(db)->SetShutdown(std::nullopt);
            std::cout << "shutdown period: none\n";
            return 0;
        }
        if (records->parsed()) {
            if (uuid.empty() == login.empty())
                return refuse("records needs --uuid or --login");
            if (!std::filesystem::exists(db))
                return refuse("no database '" + db + "'");
            const std::unique_ptr<Store> store = OpenStore(db);
            const std::optional<Store::Pupil> found =
                uuid.empty() ? store->PupilByLogin(login) : store->PupilByUuid(uuid);
            if (!found)
                return refuse("no such pupil");
            std::optional<std::size_t> shown;
            if (records->count("--last") > 0)
                shown = last;
            std::cout << SchoolServer::RecordsReport::Write(*found, store->Records(found->userNo), shown);
            return 0;
        }
    } catch (const std::exception& error) {
        std::cerr << "school-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
