/*
 * Write turns each Sheet into a worksheet, with rows[r][c] landing at zero-based row r and column
 * c, and Bytes follows it with ReadBytes to hand back the finished file's content. Failures to
 * create or save the workbook are thrown as runtime_error. The scratch file stays on disk
 * afterwards, so its removal is up to the caller.
 */
#pragma once

// Workbooks for the sheet reader's tests and benchmarks, written with libxlsxwriter (which stores
// text as shared strings). A cell is empty, text, a number or a boolean.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <xlsxwriter.h>

namespace XlsxFixture {

using Cell = std::variant<std::monostate, std::string, double, bool>;
using Rows = std::vector<std::vector<Cell>>;

struct Sheet {
    std::string name;
    Rows rows;
    std::vector<int> hiddenRows;  // 0-based
};

inline void Write(const std::filesystem::path& path, const std::vector<Sheet>& sheets) {
    lxw_workbook* workbook = workbook_new(path.string().c_str());
    if (workbook == nullptr) {
        throw std::runtime_error("libxlsxwriter cannot create " + path.string());
    }
    for (const Sheet& sheet : sheets) {
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            // Rows may differ in length, since each is walked to its own end.
            for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                const Cell& cell = sheet.rows[r][c];
                // An empty cell (monostate) matches none of the three branches, so nothing is
                // written at its position.
                if (const auto* text = std::get_if<std::string>(&cell)) {
                    worksheet_write_string(worksheet, row, col, text->c_str(), nullptr);
                } else if (const auto* number = std::get_if<double>(&cell)) {
                    worksheet_write_number(worksheet, row, col, *number, nullptr);
                } else if (const auto* flag = std::get_if<bool>(&cell)) {
                    worksheet_write_boolean(worksheet, row, col, *flag ? 1 : 0, nullptr);
                }
            }
        }
        // Runs after the cells and does not depend on them, so an index past the last filled row
        // can be hidden too.
        for (const int hidden : sheet.hiddenRows) {
            lxw_row_col_options options{};
            options.hidden = 1;
            worksheet_set_row_opt(worksheet, static_cast<lxw_row_t>(hidden), LXW_DEF_ROW_HEIGHT, nullptr,
                                  &options);
        }
    }
    // libxlsxwriter assembles and saves the file only on close, which also frees the workbook;
    // neither it nor its worksheets may be used afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR) {
        throw std::runtime_error("libxlsxwriter cannot write " + path.string());
    }
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy raw bytes without skipping whitespace. A file that cannot be
    // opened gives an empty vector, not an exception.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The bytes of a workbook of these sheets (written to `scratch`, then read back).
inline std::vector<std::uint8_t> Bytes(const std::filesystem::path& scratch,
                                       const std::vector<Sheet>& sheets) {
    Write(scratch, sheets);
    return ReadBytes(scratch);
}

}  // namespace XlsxFixture
