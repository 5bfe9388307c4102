// The tab-separated data tables are authored content that any editor can damage: any text must
// load as records (at most one per line after the titles) or be refused with FbTableError. The
// first byte picks the record type (estates or quiz questions), the rest is the table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/core/FbBase.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/FbDataInfo_Quiz.h"
#include "game/core/FbTableError.h"
#include "platform/resources/TextAsset.h"

namespace {

template <class Record>
void Load(const std::string& text) {
    std::optional<std::vector<Record>> records;
    try {
        records = Oskel::Pennyroad::FbBase::ConvertFromTextAsset<Record>(Engine::TextAsset("fuzz", text));
    } catch (const Oskel::Pennyroad::FbTableError&) {
        return;  // refused with a reason, as it should be
    }
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (records && records->size() > lines) {
        std::fprintf(stderr, "DataTableFuzz: %zu records from %zu lines after the titles\n", records->size(),
                     lines);
        std::abort();
    }
    if (!records && lines >= 1) {
        // Titles and a line break make a table, if an empty one: not "no table".
        std::fprintf(stderr, "DataTableFuzz: a table of several lines read as no table\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        Load<Oskel::Pennyroad::FbDataInfo_Quiz>(text);
    } else {
        Load<Oskel::Pennyroad::FbDataInfo_Estate>(text);
    }
    return 0;
}
