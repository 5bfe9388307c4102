#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/TypeOf.h"
#include "platform/reflect/ValueRef.h"
#include "platform/resources/TextAsset.h"

namespace Oskel::Pennyroad {

/// The game-wide helpers: money formatting and the loader of the tab-separated data tables.
class FbBase {
public:
    FbBase() = delete;

    /// `num` won with a comma before every group of three digits ("-300,000"), after "\ " (which
    /// the Korean fonts show as the won sign) when `front_sign` is set.
    static std::string ToKoreaMoney(int num, bool front_sign);

    /// The records of a tab-separated table whose first line names T's public fields. Cells are
    /// taken as they are (no trimming, quotes kept) and converted by the one cell rule of every
    /// table (`KDataCell`): an enumeration field takes a member name or a number, an int field a
    /// 32-bit integer, a string field the text. Empty lines are skipped; a
    /// short line leaves the remaining fields at their defaults. None when the text has fewer than
    /// two lines. FbTableError, and no records at all, when a title names no public field, a cell
    /// does not parse or a line has more cells than there are titles.
    template <class T>
    static std::optional<std::vector<T>> ConvertFromTextAsset(const Engine::TextAsset& asset);

private:
    /// The type-independent reader behind ConvertFromTextAsset: `append` adds a default record
    /// and refers to it. False when the text has fewer than two lines.
    static bool ReadTable(std::string_view text, const Engine::TypeInfo& type,
                          const std::function<Engine::ValueRef()>& append);
};

template <class T>
std::optional<std::vector<T>> FbBase::ConvertFromTextAsset(const Engine::TextAsset& asset) {
    std::vector<T> records;
    if (!ReadTable(asset.text(), Engine::TypeOf<T>(),
                   [&records]() { return Engine::ValueRef(records.emplace_back()); })) {
        return std::nullopt;
    }
    return records;
}

}  // namespace Oskel::Pennyroad
