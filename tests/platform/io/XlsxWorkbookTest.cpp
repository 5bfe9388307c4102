/*
 * Checks how XlsxWorkbook reads spreadsheets from three kinds of input: one grid made by two
 * writers, packages built part by part from XML text, and damaged packages. The two parameterised
 * suites carry functions instead of finished data, so a workbook is built when its case runs.
 * Hand-made cases pass row markup through SheetXml and HandWorkbook into Zip, which writes an
 * archive with libzip and hands back its bytes for FromBytes. Files land in one scratch folder
 * under fixed names, so a later call in the same process can meet what an earlier one left.
 */
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <zip.h>

#include "platform/io/XlsxWorkbook.h"
#include "support/XlsxFixture.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Engine::XlsxError;
using Engine::XlsxWorkbook;
using XlsxFixture::Cell;

// One folder per test process, removed when it ends.
fs::path ScratchFolder() {
    struct Folder {
        fs::path path;
        Folder() {
            // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
            // the string holds the real folder name afterwards.
            std::string pattern = (fs::temp_directory_path() / "xlsx-test-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                throw std::runtime_error("mkdtemp");
            }
            path = pattern;
        }
        ~Folder() {
            // The error_code overload keeps a failed removal from throwing out of a destructor at
            // process exit.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    // Created on the first call and destroyed at normal process exit, so every helper sees the
    // same folder.
    static const Folder folder;
    return folder.path;
}

// The same grid as tests/platform/io/fixtures/make_workbooks.py writes with openpyxl.
std::vector<XlsxFixture::Sheet> GridSheets() {
    using namespace std::string_literals;
    // The monostate keeps column 1 of its row empty so that 7.0 stays in column 2. The bare {} is
    // a row without cells, which pushes the last row to index 5.
    return {{"Data",
             {{"Id"s, "Name"s, "Score"s, "Flag"s},
              {1.0, "사과"s, 0.1, true},
              {2.0, " spaced "s, 3.0, false},
              {3.0, std::monostate{}, 7.0},
              {},
              {5.0, "x"s}},
             {2}},
            {"Second", {{"only"s}}, {}}};
}

XlsxWorkbook OpenpyxlGrid() {
    const fs::path out = ScratchFolder() / "openpyxl";
    const std::string command =
        std::string("/usr/bin/python3 ") + PENNYROAD_WORKBOOK_SCRIPT + " " + out.string();
    // The script runs only while its output is absent, so repeated calls in one process start
    // Python once. A non-zero exit status stops the test here instead of surfacing later as a read
    // error.
    if (!fs::exists(out / "grid-openpyxl.xlsx") && std::system(command.c_str()) != 0) {
        throw std::runtime_error("cannot run " + command);
    }
    return XlsxWorkbook::FromFile(out / "grid-openpyxl.xlsx");
}

XlsxWorkbook LibxlsxwriterGrid() {
    return XlsxWorkbook::FromBytes(XlsxFixture::Bytes(ScratchFolder() / "grid-lxw.xlsx", GridSheets()));
}

// The test body calls open, so registering the cases neither starts Python nor writes a file, and
// an exception from a writer fails only its own case.
struct Writer {
    const char* name;
    std::function<XlsxWorkbook()> open;
};

// GoogleTest finds this overload by argument type and prints the short name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const Writer& writer, std::ostream* os) {
    *os << writer.name;
}

class XlsxWorkbookWriters : public testing::TestWithParam<Writer> {};

// Both writers' files read as the same grid: shared strings (libxlsxwriter) and inline strings
// (openpyxl), Korean, numbers as stored, booleans, a hidden row, a sparse row and a missing row.
TEST_P(XlsxWorkbookWriters, ReadTheGridCellByCell) {
    const XlsxWorkbook workbook = GetParam().open();
    EXPECT_EQ(workbook.SheetNames(), (std::vector<std::string>{"Data", "Second"}));
    const Engine::XlsxSheet& sheet = workbook.Sheet("Data");
    // The count includes the empty row at index 4. This is an ASSERT because the loop below
    // indexes rows up to 5.
    ASSERT_EQ(sheet.RowCount(), 6u);
    // Values are compared as text: 3.0 reads as "3" without a fraction, and booleans read as TRUE
    // and FALSE. Rows keep their own lengths, so the row with Id 3 has three cells, not four.
    const std::vector<std::vector<std::string>> expected = {{"Id", "Name", "Score", "Flag"},
                                                            {"1", "사과", "0.1", "TRUE"},
                                                            {"2", " spaced ", "3", "FALSE"},
                                                            {"3", "", "7"},
                                                            {},
                                                            {"5", "x"}};
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(sheet.Row(r).CellCount(), expected[r].size());
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            EXPECT_EQ(sheet.Row(r).Cell(c), expected[r][c]) << "column " << c;
        }
        // The widest row has four cells, so column 40 lies past the end of each row and must read
        // as empty text instead of failing.
        EXPECT_EQ(sheet.Row(r).Cell(40), "");
    }
    EXPECT_EQ(workbook.Sheet("Second").Row(0).Cell(0), "only");
    // An unknown name gives null from FindSheet but an exception from Sheet.
    EXPECT_EQ(workbook.FindSheet("data"), nullptr);  // names are exact
    EXPECT_THROW(workbook.Sheet("Missing"), XlsxError);
}

// The last argument turns the writer's name into the test name suffix, which GoogleTest requires
// to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Writers, XlsxWorkbookWriters,
                         testing::Values(Writer{"libxlsxwriter", LibxlsxwriterGrid},
                                         Writer{"openpyxl", OpenpyxlGrid}),
                         [](const auto& info) { return std::string(info.param.name); });

// A zip archive of the given parts, written with libzip.
std::vector<std::uint8_t> Zip(const std::vector<std::pair<std::string, std::string>>& parts) {
    const fs::path path = ScratchFolder() / "parts.zip";
    // Each call reuses the same path, so the archive of the previous call is dropped first and its
    // parts cannot mix with the new ones.
    fs::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("zip_open");
    }
    for (const auto& [name, text] : parts) {
        // The source refers to the caller's text without copying it, and the final 0 tells libzip
        // not to free it. The strings in parts must therefore stay alive until zip_close, which is
        // when they are read.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            throw std::runtime_error("zip_file_add");
        }
    }
    // libzip writes the file only on close, so this has to succeed before the bytes are read back.
    if (zip_close(archive) != 0) {
        throw std::runtime_error("zip_close");
    }
    return XlsxFixture::ReadBytes(path);
}

// Declares one sheet, S, whose r:id of rId1 is looked up in kRels to find the part holding its
// cells.
const std::string kWorkbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// Targets are relative to the xl folder, so worksheets/sheet1.xml names the archive entry
// xl/worksheets/sheet1.xml. The Id values must match those used in kWorkbook.
const std::string kRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
// Index 0 is "plain". Index 1 joins its two runs into "rich", and the phonetic text x inside rPh
// must not become part of it.
const std::string kShared =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>plain</t></si><si><r><t>ri</t></r><r><t>ch</t></r><rPh><t>x</t></rPh></si></sst>)";

// The rows go in unescaped and unchecked, which lets a case pass broken markup through to the
// reader.
std::string SheetXml(const std::string& rows) {
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

std::vector<std::uint8_t> HandWorkbook(const std::string& rows) {
    return Zip({{"xl/workbook.xml", kWorkbook},
                {"xl/_rels/workbook.xml.rels", kRels},
                {"xl/sharedStrings.xml", kShared},
                {"xl/worksheets/sheet1.xml", SheetXml(rows)}});
}

// Hand-written parts for what the writers never produce: rich-text runs, prefixed element names,
// cells without references, the last column, and a package without relationships (xl/workbook.xml
// is where every writer puts it).
TEST(XlsxWorkbook, ReadsHandWrittenParts) {
    // The first row says r="2", so index 0 is left empty. Its second cell has no reference and
    // follows B2, landing in column 2. The second row has no number and follows row 2, landing at
    // index 2.
    const XlsxWorkbook workbook = XlsxWorkbook::FromBytes(HandWorkbook(
        R"(<row r="2"><c r="B2" t="s"><v>1</v></c><c t="s"><v>0</v></c><c r="XFD2"><v>9</v></c></row>)"
        R"(<row><c t="inlineStr"><is><r><t>a</t></r><r><t>b</t></r></is></c><c t="str"><v>=f</v></c></row>)"));
    const Engine::XlsxSheet& sheet = workbook.Sheet("S");
    ASSERT_EQ(sheet.RowCount(), 3u);
    EXPECT_EQ(sheet.Row(0).CellCount(), 0u);
    EXPECT_EQ(sheet.Row(1).Cell(1), "rich");
    EXPECT_EQ(sheet.Row(1).Cell(2), "plain");
    // XFD is 24*676 + 6*26 + 4 = 16384 counted from one, so its zero-based index is 16383.
    EXPECT_EQ(sheet.Row(1).Cell(16383), "9");
    EXPECT_EQ(sheet.Row(2).Cell(0), "ab");
    EXPECT_EQ(sheet.Row(2).Cell(1), "=f");

    const std::string prefixed =
        R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData><x:row r="1"><x:c r="A1"><x:v>4</x:v></x:c></x:row></x:sheetData></x:worksheet>)";
    const XlsxWorkbook other = XlsxWorkbook::FromBytes(Zip({{"xl/workbook.xml", kWorkbook},
                                                            {"xl/_rels/workbook.xml.rels", kRels},
                                                            {"xl/sharedStrings.xml", kShared},
                                                            {"xl/worksheets/sheet1.xml", prefixed}}));
    EXPECT_EQ(other.Sheet("S").Row(0).Cell(0), "4");
}

// One damaged input with the limits to read it under. An empty limits initialiser keeps the
// defaults, so only the two size cases set their own.
struct BadWorkbook {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    XlsxWorkbook::Limits limits;
    const char* message;  // a piece of the error
};

void PrintTo(const BadWorkbook& bad, std::ostream* os) {
    *os << bad.name;
}

class XlsxWorkbookRefuses : public testing::TestWithParam<BadWorkbook> {};

// Each damaged workbook is refused with one error naming what is wrong, never read as a shorter
// sheet.
TEST_P(XlsxWorkbookRefuses, WithAnErrorNamingTheFault) {
    const BadWorkbook& bad = GetParam();
    // Built outside the try block, so that a failure while making the input is not mistaken for
    // the refusal under test.
    const std::vector<std::uint8_t> bytes = bad.bytes();
    try {
        (void)XlsxWorkbook::FromBytes(bytes, bad.limits);
        FAIL() << "read as a workbook";
    } catch (const XlsxError& error) {
        EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << error.what();
    }
}

std::vector<std::uint8_t> Truncated() {
    std::vector<std::uint8_t> whole = XlsxFixture::Bytes(ScratchFolder() / "grid-lxw.xlsx", GridSheets());
    // Zip readers start from the directory at the end of the file, and keeping the first two
    // thirds cuts that end off.
    whole.resize(whole.size() * 2 / 3);
    return whole;
}

std::vector<std::uint8_t> Bomb() {
    // 4 MiB of one letter inflates from a few kilobytes; the cap of the case is 1 MiB.
    return HandWorkbook("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(4u << 20, 'a') +
                        "</t></is></c></row>");
}

// The name must match an entry exactly. With a misspelt name nothing is erased, and the case would
// fail because the whole workbook still reads.
std::vector<std::uint8_t> WithoutPart(const std::string& left_out) {
    std::vector<std::pair<std::string, std::string>> parts = {{"xl/workbook.xml", kWorkbook},
                                                              {"xl/_rels/workbook.xml.rels", kRels},
                                                              {"xl/sharedStrings.xml", kShared},
                                                              {"xl/worksheets/sheet1.xml", SheetXml("")}};
    std::erase_if(parts, [&](const auto& part) { return part.first == left_out; });
    return Zip(parts);
}

// Range cases sit just past the edge: XFE is column 16385 and row 1048577 is one more than 2^20.
// Shared string 7 is missing because kShared holds only indexes 0 and 1. Limits list the archive
// cap first and the part cap second; four parts take more than 100 bytes in zip headers alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxWorkbookRefuses,
    testing::Values(
        BadWorkbook{"NotAZip",
                    [] {
                        return std::vector<std::uint8_t>{'P', 'K', 3, 4, 'x'};
                    },
                    {},
                    "not a readable zip"},
        BadWorkbook{"Truncated", Truncated, {}, "workbook:"},
        BadWorkbook{"ArchiveTooLarge",
                    [] { return HandWorkbook(""); },
                    {100, XlsxWorkbook::kMaxPartBytes},
                    "larger than 100 bytes"},
        BadWorkbook{"ZipBomb", Bomb, {XlsxWorkbook::kMaxArchiveBytes, 1u << 20}, "inflates past"},
        BadWorkbook{"MissingSheetPart",
                    [] { return WithoutPart("xl/worksheets/sheet1.xml"); },
                    {},
                    "xl/worksheets/sheet1.xml is missing"},
        BadWorkbook{"MissingWorkbookPart",
                    [] { return WithoutPart("xl/workbook.xml"); },
                    {},
                    "xl/workbook.xml is missing"},
        BadWorkbook{"MissingSharedStrings",
                    [] { return WithoutPart("xl/sharedStrings.xml"); },
                    {},
                    "sharedStrings.xml is missing"},
        BadWorkbook{"MalformedSheetXml",
                    [] { return HandWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"); },
                    {},
                    "malformed XML"},
        BadWorkbook{"ColumnPastXFD",
                    [] { return HandWorkbook(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"); },
                    {},
                    "out of range"},
        BadWorkbook{
            "RowPastTheGrid", [] { return HandWorkbook(R"(<row r="1048577"></row>)"); }, {}, "out of range"},
        BadWorkbook{"CellOfAnotherRow",
                    [] { return HandWorkbook(R"(<row r="1"><c r="A2"><v>1</v></c></row>)"); },
                    {},
                    "out of range"},
        BadWorkbook{
            "CellsOutOfOrder",
            [] { return HandWorkbook(R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>2</v></c></row>)"); },
            {},
            "out of order"},
        BadWorkbook{"RowsOutOfOrder",
                    [] { return HandWorkbook(R"(<row r="3"></row><row r="2"></row>)"); },
                    {},
                    "out of order"},
        BadWorkbook{"SharedStringMissing",
                    [] { return HandWorkbook(R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)"); },
                    {},
                    "shared string \"7\""}),
    [](const auto& info) { return std::string(info.param.name); });

// No helper creates none.xlsx, and a file that cannot be found must raise the same error type as a
// damaged one.
TEST(XlsxWorkbook, MissingFileIsAnError) {
    EXPECT_THROW((void)XlsxWorkbook::FromFile(ScratchFolder() / "none.xlsx"), XlsxError);
}

}  // namespace
