/*
 * Formats money and fills records from tab-separated text through reflection. ReadTable cuts the
 * text into lines and cells, asks the caller's callback for a fresh record per non-empty line, and
 * stores each cell in the field its column title names. Any mismatch goes through Fail, which
 * throws and so ends the whole read.
 */
#include "game/core/FbBase.h"

#include <cstdint>

#include "framework/data/KDataCell.h"
#include "game/core/FbTableError.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/FieldInfo.h"
#include "platform/reflect/TypeInfo.h"

namespace Oskel::Pennyroad {

namespace {

[[noreturn]] void Fail(const Engine::TypeInfo& type, std::size_t line, std::size_t column,
                       const std::string& why) {
    throw FbTableError("table of " + type.Name() + ", line " + std::to_string(line + 1) + ", column " +
                       std::to_string(column + 1) + ": " + why);
}

/// What the game's records hold: enumerations, 32-bit integers and strings.
bool IsCellType(const Engine::TypeInfo& type) {
    return type.Enum() || type.Primitive() == Engine::PrimitiveKind::Int32 ||
           type.Kind() == Engine::TypeKind::String;
}

std::string CellTypeName(const Engine::TypeInfo& type) {
    return type.Enum() ? "value of " + type.Name() : "32-bit integer";
}

}  // namespace

std::string FbBase::ToKoreaMoney(int num, bool front_sign) {
    std::string result = front_sign ? "\\ " : "";
    // Widened first: the magnitude of the smallest int does not fit an int.
    const std::int64_t value = num;
    if (value < 0) {
        result += '-';
    }
    const std::string digits = std::to_string(value < 0 ? -value : value);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before
        // the 2 (six left) and one before the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            result += ',';
        }
        result += digits[i];
    }
    return result;
}

bool FbBase::ReadTable(std::string_view text, const Engine::TypeInfo& type,
                       const std::function<Engine::ValueRef()>& append) {
    // Tables saved on Windows end their lines with CR LF; every CR goes, wherever it stands.
    std::string withoutReturns;
    withoutReturns.reserve(text.size());
    for (const char c : text) {
        if (c != '\r') {
            withoutReturns += c;
        }
    }
    // The cut pieces are views, so the stripped copy must outlive every line, title and cell.
    const std::vector<std::string_view> lines = Oskel::KDataCell::Cut(withoutReturns, '\n');
    if (lines.size() < 2) {
        return false;
    }
    const std::vector<std::string_view> titles = Oskel::KDataCell::Cut(lines[0], '\t');
    for (std::size_t line = 1; line < lines.size(); ++line) {
        if (lines[line].empty()) {
            continue;
        }
        const std::vector<std::string_view> cells = Oskel::KDataCell::Cut(lines[line], '\t');
        // Checked before a record is appended; it also keeps titles[column] in range below.
        if (cells.size() > titles.size()) {
            Fail(type, line, titles.size(),
                 "the line has " + std::to_string(cells.size()) + " cells but there are only " +
                     std::to_string(titles.size()) + " column titles");
        }
        // Used only for this line: the next append may reallocate the caller's vector and leave
        // the reference dangling.
        const Engine::ValueRef record = append();
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const std::string_view title = titles[column];
            const std::string_view cell = cells[column];
            // Titles are looked up as cells are read, so a bad title over a column without cells
            // goes unreported.
            const Engine::FieldInfo* field = type.FindField(title);
            if (field == nullptr || field->Access() != Engine::MemberAccess::Public || field->IsConst()) {
                Fail(type, line, column,
                     "the column title \"" + std::string(title) + "\" names no public field");
            }
            const Engine::ValueRef target = field->Ref(record);
            const Engine::TypeInfo& fieldType = field->Type();
            // Tested before storing, so an unsupported field type gets its own message instead of
            // being blamed on the cell.
            if (!IsCellType(fieldType)) {
                Fail(type, line, column,
                     "the field " + std::string(title) + " is a " + fieldType.Name() +
                         ", which a table cell cannot fill");
            }
            if (!Oskel::KDataCell::Store(target, cell)) {
                Fail(type, line, column,
                     "\"" + std::string(cell) + "\" is no " + CellTypeName(fieldType) + " (field " +
                         std::string(title) + ")");
            }
        }
    }
    return true;
}

}  // namespace Oskel::Pennyroad
