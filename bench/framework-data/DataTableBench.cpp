// The data tables' readers against the floors of the same work, on the same bytes:
// - a 10,000 x 10 sheet through LoadExcelSheet (archive, XML, cell texts, conversions into records)
//   against libzip inflating the sheet and shared-strings parts and pugixml parsing them, nothing
//   more;
// - a table set read from its binary form against the same set read from its JSON form;
// - StringHash against the same hash written inline over UTF-16 units.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <pugixml.hpp>
#include <zip.h>

#include "framework/data/KDataInfoManager.h"
#include "framework/data/KFile.h"
#include "framework/util/KUtil.h"
#include "platform/io/XlsxWorkbook.h"
#include "platform/reflect/Reflect.h"
#include "tests/support/XlsxFixture.h"

#include <benchmark/benchmark.h>

namespace DataTableBenchTypes {

// One record of the 10,000-row tables. The same type serves the sheet cases, which fill its fields
// from cells, and the binary and JSON cases, which write and read it whole. Its ten fields mix
// int, float, bool and text, so a loaded sheet goes through several kinds of conversion.
class Row : public Oskel::KDataInfo {
public:
    int Id = 0;
    std::string Name;
    float Price = 0;
    int Count = 0;
    bool Flag = false;
    std::string Note;
    int Rank = 0;
    float Rate = 0;
    std::string Code;
    int Stock = 0;
    // Pairs a field name with a zero-based column number. The numbers have to follow the header
    // order that SheetBytes writes. The array is static, so the returned span stays valid after
    // the call.
    static std::span<const Oskel::KExcelColumn> ExcelColumns() {
        static constexpr Oskel::KExcelColumn columns[] = {
            {"Id", 0},   {"Name", 1}, {"Price", 2}, {"Count", 3}, {"Flag", 4},
            {"Note", 5}, {"Rank", 6}, {"Rate", 7},  {"Code", 8},  {"Stock", 9}};
        return columns;
    }
    // Row 0 of the sheet holds the column titles. Leaving it out is what makes the record count
    // come to exactly kRows rather than one more.
    static std::span<const int> ExcelIgnoreRows() {
        static constexpr int rows[] = {0};
        return rows;
    }
    // Boost.Describe knows only the members listed here, so a new field must be added to this
    // list, and to ExcelColumns if it is also a sheet column.
    BOOST_DESCRIBE_CLASS(Row, (Oskel::KDataInfo),
                         (Id, Name, Price, Count, Flag, Note, Rank, Rate, Code, Stock), (), ())
};

class Tables : public Oskel::KDataInfoManager {
public:
    std::vector<Row> Rows;
    BOOST_DESCRIBE_CLASS(Tables, (Oskel::KDataInfoManager), (Rows), (), ())
};

}  // namespace DataTableBenchTypes

ENGINE_REFLECT(DataTableBenchTypes::Row);
ENGINE_REFLECT(DataTableBenchTypes::Tables);

namespace {

using namespace DataTableBenchTypes;
namespace fs = std::filesystem;

// Shared by both data builders and by the record check in Excel_LoadSheet10000, so the sheet and
// the table set change size together.
constexpr int kRows = 10000;

// Builds the workbook once, on the first call, and hands the same bytes to the reader and its
// reference. Callers take the reference before their timing loop, which keeps the building out of
// the measurement.
const std::vector<std::uint8_t>& SheetBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        using namespace std::string_literals;
        XlsxFixture::Rows rows = {
            {"Id"s, "Name"s, "Price"s, "Count"s, "Flag"s, "Note"s, "Rank"s, "Rate"s, "Code"s, "Stock"s}};
        for (int i = 0; i < kRows; ++i) {
            // The cells follow the header's order. For i = 1 the row is 2, "품목 1", 0.25, 1, false,
            // "note 1", 1, 1.5, "C1", 3. Names and codes differ in each row, while the notes
            // repeat after 13 rows.
            rows.push_back({double(i + 1), "품목 " + std::to_string(i), i * 0.25, double(i % 97), i % 2 == 0,
                            "note " + std::to_string(i % 13), double(i % 5), 0.5 + i % 7,
                            "C" + std::to_string(i), double(i * 3)});
        }
        // The process id in the name keeps two benchmark processes running at once from writing
        // the same file.
        const fs::path path =
            fs::temp_directory_path() / ("data-table-bench-" + std::to_string(::getpid()) + ".xlsx");
        std::vector<std::uint8_t> written = XlsxFixture::Bytes(path, {{"Rows", rows, {}}});
        fs::remove(path);
        return written;
    }();
    return bytes;
}

void Excel_LoadSheet10000(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = SheetBytes();
    for (auto _ : state) {
        // The workbook is made anew in each iteration, so opening it from its bytes is part of the
        // measured time, as opening the archive is in the reference.
        auto workbook = std::make_shared<const Engine::XlsxWorkbook>(Engine::XlsxWorkbook::FromBytes(bytes));
        std::size_t count = 0;
        for (Row& row : Oskel::KDataInfoManager::LoadExcelSheet<Row>(workbook, "Rows")) {
            benchmark::DoNotOptimize(row.Stock);
            ++count;
        }
        if (count != kRows) {
            state.SkipWithError("wrong record count");
        }
    }
}
BENCHMARK(Excel_LoadSheet10000)->Unit(benchmark::kMillisecond);

// Reads one archive entry whole, in pieces of up to 64 KB. zip_fread gives 0 at the end and a
// negative number on failure, and either ends the loop. The entry must exist in the archive.
std::string Inflate(zip_t* archive, const char* name) {
    zip_file_t* file = zip_fopen(archive, name, 0);
    std::string text;
    char buffer[65536];
    for (zip_int64_t got; (got = zip_fread(file, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    zip_fclose(file);
    return text;
}

void Excel_LoadSheet10000_Reference(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = SheetBytes();
    for (auto _ : state) {
        zip_error_t error;
        // The 0 tells libzip not to free the buffer. It belongs to the static in SheetBytes and is
        // used again by the next iteration.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        std::string sheet = Inflate(archive, "xl/worksheets/sheet1.xml");
        std::string shared = Inflate(archive, "xl/sharedStrings.xml");
        // Both parts are already copied into strings, so the archive can go before the parsing.
        // Discarding it also releases the source it took over when it was opened.
        zip_discard(archive);
        // Declared after the two strings, so destroyed before them. Parsing in place leaves the
        // documents pointing into the strings' memory, and it overwrites that text, which is why
        // each iteration inflates fresh copies.
        pugi::xml_document sheetDocument;
        pugi::xml_document sharedDocument;
        constexpr unsigned options =
            pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;
        // In place, as the reader parses: the floor is the cheapest way to the two documents.
        sheetDocument.load_buffer_inplace(sheet.data(), sheet.size(), options);
        sharedDocument.load_buffer_inplace(shared.data(), shared.size(), options);
        benchmark::DoNotOptimize(sheetDocument.first_child());
        benchmark::DoNotOptimize(sharedDocument.first_child());
    }
}
BENCHMARK(Excel_LoadSheet10000_Reference)->Unit(benchmark::kMillisecond);

struct TableFiles {
    std::vector<std::uint8_t> binary;
    std::string json;
};

// Writes one table set in both forms and reads the files back into memory, once, so the two cases
// compare readers on equal records with no file access in the timing. Count, Flag, Note, Rank and
// Rate keep their defaults in each row.
const TableFiles& Files() {
    static const TableFiles files = [] {
        Tables tables;
        for (int i = 0; i < kRows; ++i) {
            Row row;
            row.Id = i + 1;
            row.Name = "품목 " + std::to_string(i);
            row.Price = i * 0.25f;
            row.Code = "C" + std::to_string(i);
            row.Stock = i * 3;
            tables.Rows.push_back(row);
        }
        const fs::path folder = fs::temp_directory_path();
        const std::string binary =
            (folder / ("tables-bench-" + std::to_string(::getpid()) + ".bin")).string();
        const std::string json = (folder / ("tables-bench-" + std::to_string(::getpid()) + ".json")).string();
        tables.WriteAllBinaryDataInfos(binary);
        tables.WriteAllJsonFile(json);
        // Both files must be read before they are removed below; from then on only these copies
        // remain.
        TableFiles read{Oskel::KFile::ReadAllBytes(binary), Oskel::KFile::ReadAllText(json)};
        fs::remove(binary);
        fs::remove(json);
        return read;
    }();
    return files;
}

// The loads make the loaded set the instance; a reader of its own is the instance for each run.
void Tables_ReadBinary10000(benchmark::State& state) {
    const TableFiles& files = Files();
    Tables reader;
    for (auto _ : state) {
        auto loaded = reader.ReadAllBinaryDataInfos(std::span<const std::uint8_t>(files.binary));
        benchmark::DoNotOptimize(loaded.get());
    }
}
BENCHMARK(Tables_ReadBinary10000)->Unit(benchmark::kMillisecond);

void Tables_ReadBinary10000_Reference(benchmark::State& state) {
    const TableFiles& files = Files();
    Tables reader;
    for (auto _ : state) {
        auto loaded = reader.ReadAllJsonText(files.json);
        benchmark::DoNotOptimize(loaded.get());
    }
}
BENCHMARK(Tables_ReadBinary10000_Reference)->Unit(benchmark::kMillisecond);

// Each repeat is 19 bytes, four Hangul syllables of three bytes and seven ASCII characters, which
// make 11 UTF-16 units. The whole text is 38,000 bytes and 22,000 units.
const std::string& HashText() {
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < 2000; ++i) {
            s += "페니로드 board ";
        }
        return s;
    }();
    return text;
}

void Text_StringHash(benchmark::State& state) {
    const std::string& text = HashText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Oskel::KUtil::StringHash(text));
    }
}
BENCHMARK(Text_StringHash);

// The same hash inline: UTF-8 decoded to UTF-16 units (this text has no malformed bytes and no
// characters past U+FFFF), the loop in unsigned arithmetic with the sign-keeping remainder.
void Text_StringHash_Reference(benchmark::State& state) {
    const std::string& text = HashText();
    for (auto _ : state) {
        std::uint32_t hash = 0;
        std::uint32_t power = 1;
        // Takes the remainder as signed division would, with the sign of the dividend, while the
        // value stays in unsigned arithmetic where wrapping is defined. The bits of -5 are negated
        // to 5, reduced to 5 and negated back to -5.
        const auto rem = [](std::uint32_t a) {
            const bool negative = (a >> 31) != 0;
            const std::uint32_t r = (negative ? 0u - a : a) % 1000000009u;
            return negative ? 0u - r : r;
        };
        for (std::size_t i = 0; i < text.size();) {
            // Plain char may be signed; without the cast a byte of 0x80 or more could be negative
            // and pass for ASCII in the next test.
            const auto c = static_cast<unsigned char>(text[i]);
            std::uint32_t unit;
            if (c < 0x80) {
                unit = c;
                i += 1;
            } else if (c < 0xE0) {
                unit = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
                i += 2;
            } else {
                // The lead byte gives the top four bits and the two following bytes six each. "페"
                // is ED 8E 98, which gives 0xD000 + 0x380 + 0x18 = 0xD398.
                unit = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                       (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
                i += 3;
            }
            // 'a' (97) counts as 1. A space (32) gives -64 in wrapped form, which rem reads as
            // negative. The current power is used before it is raised: "ab" gives 1, then 1 + 2 *
            // 31 = 63.
            hash = rem(hash + (unit - 96u) * power);
            power = rem(power * 31u);
        }
        benchmark::DoNotOptimize(hash);
    }
}
BENCHMARK(Text_StringHash_Reference);

}  // namespace
