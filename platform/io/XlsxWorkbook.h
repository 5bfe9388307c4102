#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

/// A workbook that cannot be read whole: not a zip archive, too large, a part missing or
/// malformed, a cell reference out of range. The message names the part.
class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const std::string& message) : std::runtime_error(message) {}
};

/// Caps on what one workbook may cost: the archive's size, and the inflated size of any one part
/// (a zip bomb). Smaller ones suit a caller that knows its files.
struct XlsxLimits {
    std::size_t maxArchiveBytes = std::size_t{64} << 20;
    std::size_t maxPartBytes = std::size_t{256} << 20;
};

/// One row of a sheet: the cell texts by 0-based column. Rows are stored sparsely (a cell far to
/// the right costs one entry, not a column of empty ones); a column without a cell reads "".
class XlsxRow {
public:
    /// 0-based row index in the sheet.
    std::uint32_t Index() const { return _index; }
    /// One past the last column that has a cell; 0 for an empty row.
    std::size_t CellCount() const { return _cells.empty() ? 0 : _cells.back().first + std::size_t{1}; }
    /// The text of the cell in `column`; "" when there is none. The text lives as long as the
    /// workbook (or a copy of it) does.
    std::string_view Cell(std::size_t column) const;
    /// The cells as stored: (column, text), columns ascending.
    std::span<const std::pair<std::uint32_t, std::string_view>> Cells() const { return _cells; }

private:
    friend class XlsxWorkbook;
    std::uint32_t _index = 0;
    std::vector<std::pair<std::uint32_t, std::string_view>> _cells;
};

/// One worksheet: its rows in order. Rows without cells in the file (or missing from it between
/// two that have cells) keep their places as empty rows; hidden rows are rows like any other.
class XlsxSheet {
public:
    const std::string& Name() const { return _name; }
    /// One past the last row that the file lists; 0 for an empty sheet.
    std::size_t RowCount() const { return _rows.empty() ? 0 : _rows.back().Index() + std::size_t{1}; }
    /// The row at `index`; an empty row for one the file does not list.
    const XlsxRow& Row(std::size_t index) const;

private:
    friend class XlsxWorkbook;
    std::string _name;
    std::vector<XlsxRow> _rows;  // ascending Index()
};

/// A reader of Office Open XML workbooks (.xlsx): a zip archive (libzip) of XML parts (pugixml).
/// It follows the package relationships to the workbook part, the workbook's relationships to
/// its sheets and shared strings, and reads every sheet at construction; afterwards it is
/// immutable, so any thread may read it, and copies share what they read.
///
/// Cell texts are views into the parsed parts, which the workbook keeps (about three times the
/// inflated XML): a sheet of many cells costs no string of its own per cell.
///
/// Cell texts: shared and inline strings (rich-text runs joined, phonetic runs left out), number
/// cells as their stored text ("0.1", "3"), booleans as "TRUE" / "FALSE" (what a table's bool
/// conversion reads as true or false), formula results as their cached value. Formats, styles,
/// dates and formulas themselves are not interpreted.
///
/// The archive is outside input: one over kMaxArchiveBytes, or an entry that inflates past
/// kMaxPartBytes (a zip bomb, whatever its directory claims), a missing or malformed part, a cell
/// or row reference out of the sheet's range or out of order, a shared-string index that does not
/// exist: each raises XlsxError. A sheet is never handed out half read.
class XlsxWorkbook {
public:
    static constexpr std::size_t kMaxArchiveBytes = XlsxLimits{}.maxArchiveBytes;
    static constexpr std::size_t kMaxPartBytes = XlsxLimits{}.maxPartBytes;
    /// The sheet grid's limits: columns A … XFD, rows 1 … 1,048,576.
    static constexpr std::uint32_t kMaxColumns = 16384;
    static constexpr std::uint32_t kMaxRows = 1048576;

    using Limits = XlsxLimits;

    /// The workbook in these bytes (copied as needed; the span may go away afterwards).
    static XlsxWorkbook FromBytes(std::span<const std::uint8_t> bytes, const Limits& limits = {});
    /// The workbook in this file; a missing or unreadable file raises XlsxError too.
    static XlsxWorkbook FromFile(const std::filesystem::path& path, const Limits& limits = {});

    /// The sheet names in workbook order.
    std::vector<std::string> SheetNames() const;
    /// The sheet of exactly this name, or null.
    const XlsxSheet* FindSheet(std::string_view name) const;
    /// The sheet of exactly this name; XlsxError naming it when there is none.
    const XlsxSheet& Sheet(std::string_view name) const;

private:
    class Archive;
    struct Storage;
    XlsxWorkbook() = default;
    std::shared_ptr<Storage> _storage;
    std::vector<XlsxSheet> _sheets;
};

}  // namespace Engine
