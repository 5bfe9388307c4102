/*
 * Tests how table sets are filled from workbook sheets, written to and read from binary and JSON,
 * and tied to the one current KDataInfoManager instance. Item is the record type and Tables the
 * manager; the journal in Tables shows which hooks ran on which object. The fixture gives each
 * test its own folder and captures the log, since several rules show only in files left behind or
 * messages written. Constructing a Tables makes it the current instance, so the order in which the
 * tests create and destroy managers matters.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <unistd.h>

#include "framework/data/KDataInfoManager.h"
#include "framework/data/KFile.h"
#include "framework/util/KUtil.h"
#include "platform/host/Application.h"
#include "platform/io/BinaryFormatter.h"
#include "platform/io/BinaryReader.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/tasks/MainThreadScope.h"
#include "platform/web/HttpListener.h"
#include "platform/web/HttpListenerContext.h"
#include "platform/web/HttpListenerResponse.h"
#include "support/XlsxFixture.h"

#include <gtest/gtest.h>

namespace KDataInfoManagerTestTypes {

class Item : public Oskel::KDataInfo {
public:
    // The default is not 0, so a fresh Item passes IsValid.
    int Id = -1;
    std::string Name;
    float Score = 0;
    bool Flag = false;
    std::vector<int> Counts;
    static std::span<const Oskel::KExcelColumn> ExcelColumns() {
        // Column numbers count from 0 and match the cell order of the rows in the tests. The array
        // is static, so the returned span stays valid after the call.
        static constexpr Oskel::KExcelColumn columns[] = {{"Id", 0},   {"Name", 1},   {"Score", 2},
                                                          {"Flag", 3}, {"Counts", 4}, {"_hidden", 5}};
        return columns;
    }
    static std::span<const int> ExcelIgnoreRows() {
        // Row 0 is the heading row that WithHeader puts in front of the data.
        static constexpr int rows[] = {0};
        return rows;
    }
    // An Id of 0 ends a sheet: InvalidRecordEndsTheSheetAndIsLazy relies on it.
    bool IsValid() const override { return Id != 0; }
    int Hidden() const { return _hidden; }
    // Takes in the private field too, so comparing Items in the round trips covers each field Item
    // declares.
    bool operator==(const Item& o) const {
        return Id == o.Id && Name == o.Name && Score == o.Score && Flag == o.Flag && Counts == o.Counts &&
               _hidden == o._hidden;
    }

private:
    int _hidden = 0;
    BOOST_DESCRIBE_CLASS(Item, (Oskel::KDataInfo), (Id, Name, Score, Flag, Counts), (), (_hidden))
};

class Tables : public Oskel::KDataInfoManager {
public:
    std::vector<Item> Items;
    std::map<int, std::string> ById;
    int Version = 0;
    std::vector<std::string> journal;  // not reflected: what the hooks saw
    void OnLoad() override { journal.push_back("OnLoad"); }
    // Copies Items only, so a manager that receives loaded tables through this hook keeps its own
    // ById and Version.
    void CloneDataInfos(const KDataInfoManager& src) override {
        journal.push_back("CloneDataInfos");
        // The cast to a reference throws std::bad_cast when `src` is no Tables.
        Items = dynamic_cast<const Tables&>(src).Items;
    }
    BOOST_DESCRIBE_CLASS(Tables, (Oskel::KDataInfoManager), (Items, ById, Version), (), ())
};

// One step of a chain: each further link nests one level deeper when the head is serialized.
struct Link {
    std::shared_ptr<Link> next;
};
BOOST_DESCRIBE_STRUCT(Link, (), (next))

// A table set that can be made too deep to write.
class DeepTables : public Oskel::KDataInfoManager {
public:
    std::shared_ptr<Link> head;
    BOOST_DESCRIBE_CLASS(DeepTables, (Oskel::KDataInfoManager), (head), (), ())
};

}  // namespace KDataInfoManagerTestTypes

ENGINE_REFLECT(KDataInfoManagerTestTypes::Item);
ENGINE_REFLECT(KDataInfoManagerTestTypes::Tables);
ENGINE_REFLECT(KDataInfoManagerTestTypes::Link);
ENGINE_REFLECT(KDataInfoManagerTestTypes::DeepTables);

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using KDataInfoManagerTestTypes::Item;
using KDataInfoManagerTestTypes::Tables;
using Oskel::KDataInfoManager;

class KDataInfoManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate folders.
        folder_ = fs::temp_directory_path() / ("kdim-test-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left files here, and
        // AFailingWriteKeepsTheOldFile counts the folder's entries.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // Makes a book with the single sheet "Items". The {2} marks the hidden row, counted from 0
    // with the heading as row 0, so it is the second data row.
    std::shared_ptr<const Engine::XlsxWorkbook> Workbook(const XlsxFixture::Rows& rows) {
        return std::make_shared<const Engine::XlsxWorkbook>(
            Engine::XlsxWorkbook::FromBytes(XlsxFixture::Bytes(Path("book.xlsx"), {{"Items", rows, {2}}})));
    }
    // Collects the blue Info messages in the order they were logged. Callers take back(), so they
    // need at least one such message.
    std::vector<std::string> Blue() const {
        std::vector<std::string> lines;
        for (const std::string& text : log_.Sink().Texts(Engine::LogLevel::Info)) {
            if (text.find("<color=blue>") != std::string::npos) {
                lines.push_back(text);
            }
        }
        return lines;
    }

    fs::path folder_;
    Engine::ScopedLogCapture log_;
};

// A list of one row, so it also serves by itself as a sheet without data.
const XlsxFixture::Rows kHeader = {{"Id"s, "Name"s, "Score"s, "Flag"s, "Counts"s, "Hidden"s}};

XlsxFixture::Rows WithHeader(XlsxFixture::Rows rows) {
    rows.insert(rows.begin(), kHeader.front());
    return rows;
}

TEST_F(KDataInfoManagerTest, SheetGivesOneRecordPerDataRowAndLogsTheCount) {
    const auto book =
        Workbook(WithHeader({{1.0, "사과"s, 0.1, true, "1#2"s, 7.0},
                             {2.0, "{brace}"s, 3.0, false, std::monostate{}, "x"s},  // hidden row
                             {3.0, std::monostate{}, std::monostate{}, std::monostate{}, "4,y"s}}));
    // ToVector runs the range to its end, which is what makes the count message below appear.
    const std::vector<Item> items = KDataInfoManager::LoadExcelSheet<Item>(book, "Items").ToVector();
    // The hidden row is loaded like the others.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Name, "사과");
    EXPECT_FLOAT_EQ(items[0].Score, 0.1f);
    EXPECT_TRUE(items[0].Flag);
    EXPECT_EQ(items[0].Counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(items[0].Hidden(), 7);  // a non-public field with a column mark
    EXPECT_EQ(items[1].Name, "{brace}");
    EXPECT_EQ(items[1].Hidden(), 0);  // "x" is no integer: 0
    EXPECT_FALSE(items[1].Flag);
    EXPECT_EQ(items[2].Name, "");
    EXPECT_EQ(items[2].Counts, (std::vector<int>{4, 0}));  // a bad array element is 0
    EXPECT_EQ(Blue().back(), "<color=blue>[Excel]Load [Items]-3Rows</color>");
}

TEST_F(KDataInfoManagerTest, InvalidRecordEndsTheSheetAndIsLazy) {
    // The Id of 0 in the third data row stops the reading, so the valid row with Id 4 after it is
    // never returned, and the count logged is 2.
    const auto book = Workbook(WithHeader({{1.0}, {2.0}, {0.0}, {4.0}}));
    auto range = KDataInfoManager::LoadExcelSheet<Item>(book, "Items");
    auto it = range.begin();
    ASSERT_NE(it, range.end());
    EXPECT_EQ(it->Id, 1);
    EXPECT_TRUE(Blue().empty());  // nothing logged before the sheet ends
    ++it;
    EXPECT_EQ(it->Id, 2);
    ++it;
    EXPECT_EQ(it, range.end());
    EXPECT_EQ(Blue().back(), "<color=blue>[Excel]Load [Items]-2Rows</color>");
}

TEST_F(KDataInfoManagerTest, MissingSheetRaisesOnFirstRequest) {
    // Making the range does not raise, even though the sheet is absent; the first begin() does.
    auto range = KDataInfoManager::LoadExcelSheet<Item>(Workbook(kHeader), "Nope");
    EXPECT_THROW(range.begin(), Engine::XlsxError);
}

// The values are chosen to be easy to damage: text outside ASCII, braces that look like a format
// placeholder, and the same record twice, which must stay two records.
void Fill(Tables& tables) {
    Item a;
    a.Id = 1;
    a.Name = "가{0}";
    a.Counts = {3, 4};
    tables.Items = {a, a};
    tables.ById[5] = "다섯";
    tables.Version = 9;
}

TEST_F(KDataInfoManagerTest, BinaryAndJsonRoundTripsGiveEqualRecords) {
    Tables source;
    Fill(source);
    source.WriteAllBinaryDataInfos(Path("t.bin"));
    source.WriteAllJsonFile(Path("t.json"));
    // The three ways to load are a binary file, the same bytes in memory and JSON text. All three
    // reads finish before the first pass of the loop, because the list is built first.
    for (const std::shared_ptr<KDataInfoManager>& loaded :
         {source.ReadAllBinaryDataInfos(Path("t.bin")),
          source.ReadAllBinaryDataInfos(
              std::span<const std::uint8_t>(Oskel::KFile::ReadAllBytes(Path("t.bin")))),
          source.ReadAllJsonText(Oskel::KFile::ReadAllText(Path("t.json")))}) {
        const auto* tables = dynamic_cast<const Tables*>(loaded.get());
        // On failure this prints the captured errors, since a failed read shows here only as a
        // null or foreign pointer.
        ASSERT_NE(tables, nullptr) << testing::PrintToString(log_.Sink().Texts(Engine::LogLevel::Error));
        EXPECT_EQ(tables->Items, source.Items);
        EXPECT_EQ(tables->ById, source.ById);
        EXPECT_EQ(tables->Version, 9);
        // OnLoad runs once on the loaded object, and the copying hook does not run on it.
        EXPECT_EQ(tables->journal, std::vector<std::string>{"OnLoad"});
    }
    // Two binary reads took place, but only the one given a file name logs that name, hence a
    // count of 1.
    const auto texts = log_.Sink().Texts(Engine::LogLevel::Info);
    EXPECT_EQ(
        std::count(texts.begin(), texts.end(), "[DataInfoManager] WriteAllBinaryDataInfos:" + Path("t.bin")),
        1);
    EXPECT_EQ(
        std::count(texts.begin(), texts.end(),
                   "<color=cyan>[DataInfoManager] ReadAllBinaryDataInfos:" + Path("t.bin") + "</color>"),
        1);
    EXPECT_EQ(
        std::count(texts.begin(), texts.end(), "<color=cyan>[DataInfoManager] ReadAllJsonDataInfos:</color>"),
        1);
}

TEST_F(KDataInfoManagerTest, InstanceRules) {
    Tables source;
    Fill(source);
    source.WriteAllBinaryDataInfos(Path("t.bin"));
    {
        // An existing instance stays and receives the loaded tables.
        Tables existing;
        // `existing` was constructed after `source` and has taken its place as the instance.
        ASSERT_EQ(KDataInfoManager::Instance(), &existing);
        const auto loaded = existing.ReadAllBinaryDataInfos(Path("t.bin"));
        EXPECT_EQ(KDataInfoManager::Instance(), &existing);
        // OnLoad is missing here because it runs on the newly loaded object, not on the instance
        // that receives the copy.
        EXPECT_EQ(existing.journal, std::vector<std::string>{"CloneDataInfos"});
        EXPECT_EQ(existing.Items, source.Items);
    }
    // The destroyed instance is forgotten, never left dangling.
    EXPECT_EQ(KDataInfoManager::Instance(), nullptr);
    {
        // With none, the loaded manager becomes the instance, kept alive by the class.
        Tables reader;
        { Tables transient; }  // recorded itself, then cleared the instance as it died
        // `reader` is alive but no longer the instance: `transient` replaced it, and clearing the
        // instance does not bring the earlier one back.
        ASSERT_EQ(KDataInfoManager::Instance(), nullptr);
        // The returned shared pointer is gone after this statement. Holding only a weak one proves
        // that something else owns the manager.
        std::weak_ptr<KDataInfoManager> loaded = reader.ReadAllBinaryDataInfos(Path("t.bin"));
        ASSERT_FALSE(loaded.expired());
        EXPECT_EQ(KDataInfoManager::Instance(), loaded.lock().get());
        // The object a read is called on gets no copy unless it is the instance.
        EXPECT_TRUE(reader.journal.empty());
        const auto* instance = dynamic_cast<const Tables*>(KDataInfoManager::Instance());
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->Items, source.Items);
        EXPECT_EQ(instance->journal, std::vector<std::string>{"OnLoad"});
    }

    // A missing file: no manager, no hook, nothing logged, instance untouched.
    Tables other;
    // Drops the messages of the reads above, so that the last check sees only what the missing
    // file causes.
    log_.Sink().Clear();
    EXPECT_EQ(other.ReadAllBinaryDataInfos(Path("none.bin")), nullptr);
    EXPECT_EQ(KDataInfoManager::Instance(), &other);
    EXPECT_TRUE(other.journal.empty());
    EXPECT_TRUE(log_.Sink().Lines().empty());
}

TEST_F(KDataInfoManagerTest, AFailingWriteKeepsTheOldFile) {
    KDataInfoManagerTestTypes::DeepTables tables;
    // With a null head this write succeeds and leaves the good file that the failing write must
    // not touch.
    tables.WriteAllBinaryDataInfos(Path("t.bin"));
    const std::vector<std::uint8_t> before = Oskel::KFile::ReadAllBytes(Path("t.bin"));
    // Each pass puts a new link in front of the chain, which ends up ten links longer than the
    // formatter's depth limit.
    for (int i = 0; i < Engine::BinaryFormatter::kMaxDepth + 10; ++i) {
        auto link = std::make_shared<KDataInfoManagerTestTypes::Link>();
        link->next = tables.head;
        tables.head = link;
    }
    EXPECT_THROW(tables.WriteAllBinaryDataInfos(Path("t.bin")), Engine::SerializationError);
    EXPECT_EQ(Oskel::KFile::ReadAllBytes(Path("t.bin")), before);
    // The one entry is t.bin itself, so a leftover from the failed write would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()),
              1);  // no temporary left
}

TEST_F(KDataInfoManagerTest, WorkbooksLoadFromPathsAndFileUrlsOffTheMainThread) {
    XlsxFixture::Write(Path("book.xlsx"), {{"Items", WithHeader({{1.0}, {2.0}}), {}}});
    {
        // Inside this scope the blocking load refuses to run. The scope ends with the block, so
        // the loads below are allowed.
        Engine::MainThreadScope scope;
        EXPECT_THROW(KDataInfoManager::LoadExcel(Path("book.xlsx")), std::logic_error);
    }
    for (const std::string& address : {Path("book.xlsx"), "file://" + Path("book.xlsx")}) {
        const auto book = KDataInfoManager::LoadExcel(address);
        EXPECT_EQ(KDataInfoManager::LoadExcelSheet<Item>(book, "Items").ToVector().size(), 2u) << address;
    }
    const auto book = KDataInfoManager::LoadExcelAsync(Path("book.xlsx")).Result();
    // RowCount includes the heading: two data rows and the heading make 3, where LoadExcelSheet
    // gives 2 records.
    EXPECT_EQ(book->Sheet("Items").RowCount(), 3u);
    EXPECT_THROW(KDataInfoManager::LoadExcel(Path("none.xlsx")), std::exception);
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the load starts.
    std::ofstream(Path("bad.xlsx")) << "not a workbook";
    // An error in the asynchronous load comes out of Result().
    EXPECT_THROW(KDataInfoManager::LoadExcelAsync(Path("bad.xlsx")).Result(), Engine::XlsxError);
}

TEST_F(KDataInfoManagerTest, WorkbooksLoadOverHttp) {
    XlsxFixture::Write(Path("book.xlsx"), {{"Items", WithHeader({{1.0}, {2.0}}), {}}});
    // Declared before the listener, whose handler refers to it, so the bytes outlive the listener.
    const std::vector<std::uint8_t> bytes = Oskel::KFile::ReadAllBytes(Path("book.xlsx"));
    Engine::HttpListener listener;
    // Port 0 lets the system pick a free port; the real number is asked for only after Start.
    listener.AddPrefix("http://127.0.0.1:0/");
    listener.SetHandler([&](const std::shared_ptr<Engine::HttpListenerContext>& context) {
        Engine::HttpListenerResponse& response = context->Response();
        if (context->Request().RawUrl() == "/book.xlsx") {
            response.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } else {
            // The status is a success on purpose: the load must fail because of the content and
            // not because of the HTTP answer.
            response.SetStatusCode(200);
            response.Write("not a workbook");
        }
        response.Close();
    });
    ASSERT_TRUE(listener.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(listener.Port());
    const auto book = KDataInfoManager::LoadExcel(base + "/book.xlsx");
    EXPECT_EQ(KDataInfoManager::LoadExcelSheet<Item>(book, "Items").ToVector().size(), 2u);
    EXPECT_EQ(KDataInfoManager::LoadExcelAsync(base + "/book.xlsx").Result()->Sheet("Items").RowCount(), 3u);
    EXPECT_THROW(KDataInfoManager::LoadExcel(base + "/other"), Engine::XlsxError);
}

// A table set as the toolbox sees it: the game's manager behind the interface.
class TableSet : public Oskel::IDataInfoManager {
public:
    Tables tables;
    // Writes are not noted here, only Clear and reads.
    std::vector<std::string> calls;
    void Clear() override {
        calls.push_back("Clear");
        tables.Clear();
    }
    void WriteAllBinaryDataInfos(const std::string& filename) override {
        tables.WriteAllBinaryDataInfos(filename);
    }
    std::shared_ptr<KDataInfoManager> ReadAllBinaryDataInfos(const std::string& filename) override {
        calls.push_back("Read");
        return tables.ReadAllBinaryDataInfos(filename);
    }
};

// The toolbox's table-set helpers: a plain read leaves the instance alone; the workbook check
// looks in the streaming-assets folder.
TEST_F(KDataInfoManagerTest, ToolboxReadsAndLoadsTableSets) {
    // Its `tables` member becomes the instance on construction, which the checks on Instance() and
    // the journal below depend on.
    TableSet set;
    Fill(set.tables);
    Oskel::KUtil::WriteAllBinaryDataInfos(Path("t.bin"), set);
    const auto read = Oskel::KUtil::ReadAllBinaryDataInfos(Path("t.bin"));
    ASSERT_NE(dynamic_cast<const Tables*>(read.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const Tables&>(*read).Items, set.tables.Items);
    EXPECT_EQ(KDataInfoManager::Instance(), &set.tables);
    EXPECT_EQ(Oskel::KUtil::ReadAllBinaryDataInfos(Path("none.bin")), nullptr);

    // The data path is shared by the whole process, so it is saved here and put back once both
    // loads are done.
    const fs::path previousDataPath = Engine::Application::dataPath();
    Engine::Application::SetDataPath(folder_);
    const bool missing = Oskel::KUtil::LoadExcelDataInfos("book.xlsx", Path("t.bin"), set).Result();
    EXPECT_FALSE(missing);
    // A missing workbook is noticed before anything is cleared, so the tables keep their content.
    EXPECT_TRUE(set.calls.empty());
    EXPECT_EQ(log_.Sink().Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"[Error]File Not Found.book.xlsx"});
    fs::create_directories(folder_ / "StreamingAssets");
    // The content "x" is no workbook, yet the load succeeds: the workbook only has to exist, and
    // the records come from t.bin.
    std::ofstream(folder_ / "StreamingAssets" / "book.xlsx") << "x";
    // Emptied so that the two items found at the end can only have come from the read.
    set.tables.Items.clear();
    const bool loaded = Oskel::KUtil::LoadExcelDataInfos("book.xlsx", Path("t.bin"), set).Result();
    // Restored before the checks that follow.
    Engine::Application::SetDataPath(previousDataPath);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(set.calls, (std::vector<std::string>{"Clear", "Read"}));
    // A single entry shows that the plain read near the top did not copy into the instance, while
    // this load did.
    EXPECT_EQ(set.tables.journal, std::vector<std::string>{"CloneDataInfos"});
    EXPECT_EQ(set.tables.Items.size(), 2u);
}

}  // namespace
