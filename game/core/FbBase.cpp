#include "game/core/FbBase.h"

#include <cstdint>

#include "game/core/FbTableError.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/FieldInfo.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/text/NumberParse.h"

namespace Oskel::Pennyroad {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

[[noreturn]] void Fail(const Engine::TypeInfo& type, std::size_t line, std::size_t column,
                       const std::string& why) {
    throw FbTableError("table of " + type.Name() + ", line " + std::to_string(line + 1) + ", column " +
                       std::to_string(column + 1) + ": " + why);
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
    const std::vector<std::string_view> lines = Split(withoutReturns, '\n');
    if (lines.size() < 2) {
        return false;
    }
    const std::vector<std::string_view> titles = Split(lines[0], '\t');
    for (std::size_t line = 1; line < lines.size(); ++line) {
        if (lines[line].empty()) {
            continue;
        }
        const std::vector<std::string_view> cells = Split(lines[line], '\t');
        if (cells.size() > titles.size()) {
            Fail(type, line, titles.size(),
                 "the line has " + std::to_string(cells.size()) + " cells but there are only " +
                     std::to_string(titles.size()) + " column titles");
        }
        const Engine::ValueRef record = append();
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const std::string_view title = titles[column];
            const std::string_view cell = cells[column];
            const Engine::FieldInfo* field = type.FindField(title);
            if (field == nullptr || field->Access() != Engine::MemberAccess::Public || field->IsConst()) {
                Fail(type, line, column,
                     "the column title \"" + std::string(title) + "\" names no public field");
            }
            const Engine::ValueRef target = field->Ref(record);
            const Engine::TypeInfo& fieldType = field->Type();
            if (const Engine::EnumInfo* members = fieldType.Enum()) {
                const std::optional<std::int64_t> value = members->Parse(cell);
                if (!value) {
                    Fail(type, line, column,
                         "\"" + std::string(cell) + "\" is no value of " + fieldType.Name() + " (field " +
                             std::string(title) + ")");
                }
                members->Assign(target, *value);
            } else if (fieldType.Primitive() == Engine::PrimitiveKind::Int32) {
                const std::optional<std::int32_t> value = Engine::ParseInt(cell);
                if (!value) {
                    Fail(type, line, column,
                         "\"" + std::string(cell) + "\" is no 32-bit integer (field " + std::string(title) +
                             ")");
                }
                target.As<std::int32_t>() = *value;
            } else if (fieldType.Kind() == Engine::TypeKind::String) {
                target.As<std::string>() = std::string(cell);
            } else {
                Fail(type, line, column,
                     "the field " + std::string(title) + " is a " + fieldType.Name() +
                         ", which a table cell cannot fill");
            }
        }
    }
    return true;
}

}  // namespace Oskel::Pennyroad
