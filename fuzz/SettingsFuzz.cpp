// A deployment's settings file is edited by hand: any bytes must load (bad lines are reported
// and skipped), values come out trimmed, of their kind and printable (valid UTF-8 without
// control characters), and a secret never shows in Describe().
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "platform/core/Settings.h"
#include "platform/log/LogConsole.h"
#include "platform/text/Utf8.h"

namespace {

std::filesystem::path g_file;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "SettingsFuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every bad line is logged; a fuzzer's millions of them would only slow it down.
    Engine::LogConsole::SetStandardErrorEnabled(false);
    Engine::Settings::Define(
        {"fuzz.url", "", "fuzz-url", "A URL.", "http://localhost", false, Engine::SettingKind::HttpUrl});
    Engine::Settings::Define({"fuzz.name", "", "fuzz-name", "A setting with no default.", "", false});
    Engine::Settings::Define({"fuzz.password", "", "fuzz-password", "A secret.", "", true});
    g_file = std::filesystem::temp_directory_path() /
             ("pennyroad-settings-fuzz-" + std::to_string(static_cast<long>(::getpid())) + ".conf");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove(g_file, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Engine::Settings::ResetValues();
    if (!Engine::Settings::LoadFile(g_file, true)) {
        Fail("an existing, readable file was refused", g_file.string());
    }
    for (const auto& definition : Engine::Settings::Definitions()) {
        const std::string value = Engine::Settings::Get(definition.key);
        if (value.find('\n') != std::string::npos) {
            Fail("a value spans lines", definition.key);
        }
        if (!Engine::Settings::Check(definition, value).empty()) {
            Fail("a value in force that is not of its kind or does not print", definition.key);
        }
        // Hand editors leave spaces, tabs and the CR of CRLF files around values.
        if (!value.empty() && (std::string_view(" \t\r").find(value.front()) != std::string_view::npos ||
                               std::string_view(" \t\r").find(value.back()) != std::string_view::npos)) {
            Fail("a value was not trimmed", definition.key + " = [" + value + "]");
        }
        if (Engine::Settings::SourceOf(definition.key) == Engine::SettingSource::Default &&
            value != definition.defaultValue) {
            Fail("a value from nowhere", definition.key);
        }
    }
    const std::string secret = Engine::Settings::Get("fuzz.password");
    for (const std::string& line : Engine::Settings::Describe()) {
        if (line.starts_with("fuzz.password") &&
            line != "fuzz.password = " + std::string(secret.empty() ? "(not set)" : "(set)") +
                        (Engine::Settings::SourceOf("fuzz.password") == Engine::SettingSource::File
                             ? " (file)"
                             : " (default)")) {
            Fail("the secret's line shows more than whether it is set", line);
        }
    }
    return 0;
}
