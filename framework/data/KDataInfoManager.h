#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/describe/class.hpp>

#include "framework/data/KDataInfo.h"
#include "platform/io/BinaryFormatter.h"
#include "platform/io/XlsxWorkbook.h"
#include "platform/reflect/FieldInfo.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeOf.h"
#include "platform/tasks/Task.h"

namespace Oskel {

/// Column mark of one field: the field (by its reflected name) holds the text of this 0-based
/// spreadsheet column.
struct KExcelColumn {
    std::string_view field;
    int column;
};

/// How a record type marks its sheet, read by KDataInfoManager::LoadExcelSheet:
///
///     class FbQuiz : public KDataInfo {
///     public:
///         // column marks: field name -> 0-based column (fields public or not, reflected)
///         static std::span<const KExcelColumn> ExcelColumns() {
///             static constexpr KExcelColumn columns[] = {{"Id", 0}, {"_text", 1}};
///             return columns;
///         }
///         // table mark, optional: 0-based rows of the sheet that are no records
///         static std::span<const int> ExcelIgnoreRows() {
///             static constexpr int rows[] = {0};
///             return rows;
///         }
///     };
///
/// A record type without ExcelColumns has no column marks: its records stay as constructed.
template <class T>
concept KHasExcelColumns = requires {
    { T::ExcelColumns() } -> std::convertible_to<std::span<const KExcelColumn>>;
};
template <class T>
concept KHasExcelIgnoreRows = requires {
    { T::ExcelIgnoreRows() } -> std::convertible_to<std::span<const int>>;
};

class KDataInfoManager;

/// What the toolbox needs of a table set to load it.
class IDataInfoManager {
public:
    virtual ~IDataInfoManager() = default;
    virtual void Clear() = 0;
    virtual void WriteAllBinaryDataInfos(const std::string& filename) = 0;
    virtual std::shared_ptr<KDataInfoManager> ReadAllBinaryDataInfos(const std::string& filename) = 0;
};

namespace Detail {
/// One column mark resolved against the record's reflection.
struct KExcelFieldSetter {
    const Engine::FieldInfo* field;
    std::size_t column;
};
/// The column marks of `type` resolved to its fields (inherited ones included); a mark naming no
/// field is a fault of the record type, raised as std::logic_error.
std::vector<KExcelFieldSetter> ResolveExcelColumns(const Engine::TypeInfo& type,
                                                   std::span<const KExcelColumn> columns);
/// Fills `record` from `row`: each marked field gets AutoConvert of its cell's text when that
/// gives a value. A field whose conversion raises is logged ("[Exception]Load [{0}]-{1}") and
/// skipped.
void FillExcelRecord(KDataInfo& record, Engine::ValueRef recordRef,
                     const std::vector<KExcelFieldSetter>& setters, const Engine::XlsxRow& row,
                     std::string_view sheetName);
/// "[Excel]Load [{0}]-{1}Rows", in blue.
void LogExcelSheetLoaded(std::string_view sheetName, std::size_t count);
}  // namespace Detail

/// The records of type T of one sheet, made one by one as the caller walks the range. The range
/// holds its workbook, so it may outlive the caller's reference. It can be walked once.
///
/// Rows are read in order: an ignored row (table mark) is skipped, a record whose IsValid() is
/// false ends the sheet, every other record is handed out. When the sheet ends the number of
/// records handed out is logged. A missing sheet raises Engine::XlsxError at begin().
template <class T>
class KExcelSheetRange {
public:
    KExcelSheetRange(std::shared_ptr<const Engine::XlsxWorkbook> workbook, std::string sheetName)
        : _workbook(std::move(workbook)), _sheetName(std::move(sheetName)) {}

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        iterator() = default;
        T& operator*() const { return *_range->_current; }
        T* operator->() const { return &*_range->_current; }
        iterator& operator++() {
            _range->Advance();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool AtEnd() const { return _range == nullptr || !_range->_current; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.AtEnd(); }

    private:
        friend class KExcelSheetRange;
        explicit iterator(KExcelSheetRange* range) : _range(range) {}
        KExcelSheetRange* _range = nullptr;
    };

    iterator begin() {
        if (!_started) {
            _started = true;
            _sheet = &_workbook->Sheet(_sheetName);
            if constexpr (KHasExcelColumns<T>) {
                _setters = Detail::ResolveExcelColumns(Engine::TypeOf<T>(), T::ExcelColumns());
            }
            Advance();
        }
        return iterator(this);
    }
    std::default_sentinel_t end() const { return {}; }

    /// The rest of the records, in order.
    std::vector<T> ToVector() {
        std::vector<T> records;
        for (auto it = begin(); it != end(); ++it) {
            records.push_back(std::move(*it));
        }
        return records;
    }

private:
    void Advance() {
        _current.reset();
        if (_finished) {
            return;
        }
        while (_rowIndex < _sheet->RowCount()) {
            const std::size_t index = _rowIndex++;
            T record{};
            if constexpr (KHasExcelIgnoreRows<T>) {
                bool ignored = false;
                for (const int row : T::ExcelIgnoreRows()) {
                    ignored = ignored || static_cast<std::size_t>(row) == index;
                }
                if (ignored) {
                    continue;
                }
            }
            Detail::FillExcelRecord(record, Engine::ValueRef(record), _setters, _sheet->Row(index),
                                    _sheetName);
            if (!record.IsValid()) {
                break;
            }
            ++_count;
            _current.emplace(std::move(record));
            return;
        }
        _finished = true;
        Detail::LogExcelSheetLoaded(_sheetName, _count);
    }

    std::shared_ptr<const Engine::XlsxWorkbook> _workbook;
    std::string _sheetName;
    const Engine::XlsxSheet* _sheet = nullptr;
    std::vector<Detail::KExcelFieldSetter> _setters;
    std::size_t _rowIndex = 0;
    std::size_t _count = 0;
    std::optional<T> _current;
    bool _started = false;
    bool _finished = false;
};

/// The framework's container of static data tables. A game derives from it, declares its tables
/// as reflected fields (vectors or maps of KDataInfo records), fills them from workbook sheets in
/// ImportExcelDatas, and saves or restores the whole set as one binary file or one JSON text.
///
/// The instance: every manager constructed records itself as Instance(), and a destroyed manager
/// that is the instance clears it, so Instance() never dangles. A load does not disturb the
/// instance while it builds: an existing instance receives CloneDataInfos(loaded); with none, the
/// loaded manager becomes the instance and is kept alive by the class. Loads never merge by
/// themselves: merging is CloneDataInfos of the derived class.
///
/// The derived class must be reflected (BOOST_DESCRIBE_CLASS with this base, ENGINE_REFLECT), so
/// that the binary and JSON forms know its fields. Loads and hooks run on the caller's thread;
/// the instance itself is meant for one thread (the main thread).
class KDataInfoManager {
public:
    KDataInfoManager();
    virtual ~KDataInfoManager();
    KDataInfoManager(const KDataInfoManager&) = delete;
    KDataInfoManager& operator=(const KDataInfoManager&) = delete;

    /// The current manager, or null.
    static KDataInfoManager* Instance();

    /// Empties every reflected vector and map field of the concrete manager.
    virtual void Clear();
    /// Hook: fill the tables from a workbook. The base does nothing.
    virtual void ImportExcelDatas(const Engine::XlsxWorkbook& workBook);
    /// Hook called on a loaded manager after the load. The base does nothing.
    virtual void OnLoad();
    /// Hook: copy the tables of `src` into this manager. The base does nothing.
    virtual void CloneDataInfos(const KDataInfoManager& src);

    /// Replaces `filename` with this manager in the binary object-graph form. The bytes are made in
    /// memory first and the file replaced atomically, so a failure leaves the old file whole.
    /// Serializer and file errors are raised.
    void WriteAllBinaryDataInfos(const std::string& filename);
    /// A manager of this one's concrete type read from `filename`; null (nothing logged, no hook
    /// run, the instance untouched) when the file does not exist. A damaged file raises
    /// Engine::BinaryFormatError.
    std::shared_ptr<KDataInfoManager> ReadAllBinaryDataInfos(const std::string& filename);
    /// The same from the bytes of such a file.
    std::shared_ptr<KDataInfoManager> ReadAllBinaryDataInfos(std::span<const std::uint8_t> data);
    /// Replaces `filename` (atomically) with this manager as JSON text.
    void WriteAllJsonFile(const std::string& filename);
    /// A manager of this one's concrete type read from JSON text; null, with an error line, when
    /// the text does not read as one.
    std::shared_ptr<KDataInfoManager> ReadAllJsonText(std::string_view json);
    /// Returns false and does nothing: the workbooks are loaded by LoadExcel and ImportExcelDatas.
    bool LoadExcelDataInfos(const std::string& excelFilename, bool forceImportExcel);

    /// The workbook at `fullExcelPath`: a file path or file:// URL (read through KFile), or an
    /// http(s) URL (Engine::HttpClient). The task faults with the reader's or the transfer's error.
    static Engine::Task<std::shared_ptr<const Engine::XlsxWorkbook>> LoadExcelAsync(
        std::string fullExcelPath);
    /// The same, blocking the calling thread. On the main thread it would wait for work the main
    /// thread itself drives, so there it raises std::logic_error instead.
    static std::shared_ptr<const Engine::XlsxWorkbook> LoadExcel(const std::string& fullExcelPath);

    /// The records of type T made from the sheet `sheetName`, lazily (see KExcelSheetRange).
    template <class T>
    requires std::derived_from<T, KDataInfo> && std::default_initializable<T>
    static KExcelSheetRange<T> LoadExcelSheet(std::shared_ptr<const Engine::XlsxWorkbook> workBook,
                                              std::string sheetName) {
        return KExcelSheetRange<T>(std::move(workBook), std::move(sheetName));
    }

    /// Puts the instance back to `previous` when it goes: for a read that builds a manager (whose
    /// constructor records it) without taking part in the instance rules.
    class RestoreInstance {
    public:
        explicit RestoreInstance(KDataInfoManager* previous) : _previous(previous) {}
        ~RestoreInstance();
        RestoreInstance(const RestoreInstance&) = delete;
        RestoreInstance& operator=(const RestoreInstance&) = delete;

    private:
        KDataInfoManager* _previous;
    };

private:
    const Engine::TypeInfo& ConcreteType() const;
    // Runs `read` (which fills its second argument) with the instance kept as it was while the
    // loaded manager is built, then applies the instance rules.
    static std::shared_ptr<KDataInfoManager> ReadBinary(
        const std::function<void(const Engine::BinaryFormatter&, std::shared_ptr<KDataInfoManager>&)>& read);
    static std::shared_ptr<KDataInfoManager> Adopt(std::shared_ptr<KDataInfoManager> loaded,
                                                   KDataInfoManager* previous);

    BOOST_DESCRIBE_CLASS(KDataInfoManager, (), (), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KDataInfoManager);
