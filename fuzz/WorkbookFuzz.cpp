// A workbook is a file from outside: any bytes must read as a workbook whose sheets load as
// records, or be refused with the reader's XlsxError. Nothing else may escape (a per-field
// conversion error is the loader's to log), and no sheet may yield more records than rows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "framework/data/KDataInfoManager.h"
#include "platform/io/XlsxWorkbook.h"
#include "platform/reflect/Reflect.h"

namespace WorkbookFuzzTypes {

class Row : public Oskel::KDataInfo {
public:
    int Id = 0;
    std::string Name;
    float Score = 0;
    bool Flag = false;
    std::vector<int> Counts;
    Engine::Vector3 Where;
    static std::span<const Oskel::KExcelColumn> ExcelColumns() {
        static constexpr Oskel::KExcelColumn columns[] = {{"Id", 0},   {"Name", 1},   {"Score", 2},
                                                          {"Flag", 3}, {"Counts", 4}, {"Where", 5}};
        return columns;
    }
    static std::span<const int> ExcelIgnoreRows() {
        static constexpr int rows[] = {0};
        return rows;
    }
    BOOST_DESCRIBE_CLASS(Row, (Oskel::KDataInfo), (Id, Name, Score, Flag, Counts, Where), (), ())
};

}  // namespace WorkbookFuzzTypes

ENGINE_REFLECT(WorkbookFuzzTypes::Row);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small caps keep an inflating input quick; the defaults are tested by the reader's tests.
    const Engine::XlsxLimits limits{1u << 20, 8u << 20};
    std::shared_ptr<const Engine::XlsxWorkbook> workbook;
    try {
        workbook = std::make_shared<const Engine::XlsxWorkbook>(
            Engine::XlsxWorkbook::FromBytes(std::span<const std::uint8_t>(data, size), limits));
    } catch (const Engine::XlsxError&) {
        return 0;  // refused with a reason, as it should be
    }
    for (const std::string& name : workbook->SheetNames()) {
        const Engine::XlsxSheet& sheet = workbook->Sheet(name);
        std::size_t count = 0;
        for (auto& row : Oskel::KDataInfoManager::LoadExcelSheet<WorkbookFuzzTypes::Row>(workbook, name)) {
            (void)row;
            ++count;
        }
        if (count > sheet.RowCount()) {
            std::fprintf(stderr, "WorkbookFuzz: %zu records from %zu rows\n", count, sheet.RowCount());
            std::abort();
        }
    }
    return 0;
}
