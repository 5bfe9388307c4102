#include "framework/data/KDataInfoManager.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <typeindex>

#include "framework/data/KFile.h"
#include "framework/data/KSerialization.h"
#include "framework/shell/KLogger.h"
#include "platform/json/JsonObjectSerializer.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tasks/MainThread.h"
#include "platform/web/HttpClient.h"

ENGINE_REFLECT_DEFINE(Oskel::KDataInfoManager);

namespace Oskel {

namespace {

KDataInfoManager* s_instance = nullptr;
// The manager a load made the instance: nobody else owns it.
std::shared_ptr<KDataInfoManager> s_owned;

bool IsWebAddress(std::string_view path) {
    return path.starts_with("http://") || path.starts_with("https://");
}

// A file:// URL's path; any other text is a path already.
std::string LocalPath(const std::string& path) {
    constexpr std::string_view scheme = "file://";
    return path.starts_with(scheme) ? path.substr(scheme.size()) : path;
}

}  // namespace

namespace Detail {

std::vector<KExcelFieldSetter> ResolveExcelColumns(const Engine::TypeInfo& type,
                                                   std::span<const KExcelColumn> columns) {
    std::vector<KExcelFieldSetter> setters;
    for (const KExcelColumn& mark : columns) {
        const Engine::FieldInfo* field = type.FindField(mark.field);
        if (field == nullptr || mark.column < 0) {
            throw std::logic_error("column mark of " + type.Name() +
                                   " names no field or a negative column: " + std::string(mark.field));
        }
        setters.push_back({field, static_cast<std::size_t>(mark.column)});
    }
    return setters;
}

namespace {

// The common cell types go straight into the field: the conversions AutoConvert makes for them,
// without a Value in between (a sheet makes one per cell). False for every other type.
bool AssignDirect(const Engine::FieldInfo& field, Engine::ValueRef recordRef, std::string_view text) {
    const Engine::TypeInfo& type = field.Type();
    if (field.IsConst()) {
        return false;
    }
    const auto target = [&] { return field.Ref(recordRef).Data(); };
    switch (type.Primitive()) {
        case Engine::PrimitiveKind::Bool:
            *static_cast<bool*>(target()) = KDataInfo::ParseBool(text);
            return true;
        case Engine::PrimitiveKind::Int32:
            *static_cast<std::int32_t*>(target()) = KDataInfo::ParseInt(text);
            return true;
        case Engine::PrimitiveKind::Float:
            *static_cast<float*>(target()) = KDataInfo::ParseFloat(text);
            return true;
        case Engine::PrimitiveKind::Double:
            *static_cast<double*>(target()) = KDataInfo::ParseDouble(text);
            return true;
        default:
            break;
    }
    if (type.Kind() == Engine::TypeKind::String) {
        static_cast<std::string*>(target())->assign(text);
        return true;
    }
    return false;
}

}  // namespace

void FillExcelRecord(KDataInfo& record, Engine::ValueRef recordRef,
                     const std::vector<KExcelFieldSetter>& setters, const Engine::XlsxRow& row,
                     std::string_view sheetName) {
    for (const KExcelFieldSetter& setter : setters) {
        try {
            const std::string_view text = row.Cell(setter.column);
            if (AssignDirect(*setter.field, recordRef, text)) {
                continue;
            }
            Engine::Value value = record.AutoConvert(setter.field->Type(), text);
            if (value.HasValue()) {
                setter.field->Set(recordRef, std::move(value));
            }
        } catch (const std::exception& error) {
            // The sheet name and the message are outside text: arguments, never the format.
            KLogger::ColorWrite(eLogColor::BLUE, "[Exception]Load [{0}]-{1}", {sheetName, error.what()});
        }
    }
}

void LogExcelSheetLoaded(std::string_view sheetName, std::size_t count) {
    KLogger::ColorWrite(eLogColor::BLUE, "[Excel]Load [{0}]-{1}Rows",
                        {sheetName, static_cast<std::uint64_t>(count)});
}

}  // namespace Detail

KDataInfoManager::KDataInfoManager() {
    s_instance = this;
}

KDataInfoManager::~KDataInfoManager() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

KDataInfoManager::RestoreInstance::~RestoreInstance() {
    s_instance = _previous;
}

KDataInfoManager* KDataInfoManager::Instance() {
    return s_instance;
}

const Engine::TypeInfo& KDataInfoManager::ConcreteType() const {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Find(std::type_index(typeid(*this)));
    if (type == nullptr) {
        throw std::logic_error(std::string("the data table manager ") + typeid(*this).name() +
                               " is not reflected");
    }
    return *type;
}

void KDataInfoManager::Clear() {
    const Engine::TypeInfo& type = ConcreteType();
    const Engine::ValueRef self(dynamic_cast<void*>(this), type);
    for (const Engine::FieldInfo* field : type.Fields()) {
        const Engine::TypeKind kind = field->Type().Kind();
        if ((kind == Engine::TypeKind::Vector || kind == Engine::TypeKind::Map) && !field->IsConst()) {
            field->Set(self, field->Type().Create());
        }
    }
}

void KDataInfoManager::ImportExcelDatas(const Engine::XlsxWorkbook&) {}
void KDataInfoManager::OnLoad() {}
void KDataInfoManager::CloneDataInfos(const KDataInfoManager&) {}

std::shared_ptr<KDataInfoManager> KDataInfoManager::Adopt(std::shared_ptr<KDataInfoManager> loaded,
                                                          KDataInfoManager* previous) {
    // Building the loaded manager ran its constructor, which recorded it: the instance is what
    // it was before the load until the rules below say otherwise.
    s_instance = previous;
    if (previous != nullptr) {
        previous->CloneDataInfos(*loaded);
    } else {
        s_owned = loaded;
        s_instance = loaded.get();
    }
    loaded->OnLoad();
    return loaded;
}

void KDataInfoManager::WriteAllBinaryDataInfos(const std::string& filename) {
    // The root is this manager by a pointer that owns nothing, so the stream records its
    // concrete type and reads back as that type.
    const std::shared_ptr<KDataInfoManager> root(std::shared_ptr<void>(), this);
    KFile::WriteAllBinaryDatas(filename,
                               [&](const Engine::BinaryFormatter& formatter, Engine::BinaryWriter& writer) {
                                   formatter.Serialize(writer, Engine::ValueRef(root));
                               });
    KLogger::Write("[DataInfoManager] WriteAllBinaryDataInfos:{0}", {filename});
}

std::shared_ptr<KDataInfoManager> KDataInfoManager::ReadBinary(
    const std::function<void(const Engine::BinaryFormatter&, std::shared_ptr<KDataInfoManager>&)>& read) {
    KDataInfoManager* const previous = s_instance;
    std::shared_ptr<KDataInfoManager> loaded;
    try {
        read(KSerialization::GetBinaryFormatter(), loaded);
    } catch (...) {
        s_instance = previous;
        throw;
    }
    if (!loaded) {
        s_instance = previous;
        return nullptr;
    }
    return Adopt(loaded, previous);
}

std::shared_ptr<KDataInfoManager> KDataInfoManager::ReadAllBinaryDataInfos(const std::string& filename) {
    if (!KFile::Exists(filename)) {
        return nullptr;
    }
    auto loaded = ReadBinary([&](const Engine::BinaryFormatter&, std::shared_ptr<KDataInfoManager>& out) {
        KFile::ReadAllBinaryDatas(
            filename, [&](const Engine::BinaryFormatter& formatter, Engine::BinaryReader& reader) {
                out = formatter.Deserialize<std::shared_ptr<KDataInfoManager>>(reader);
            });
    });
    if (loaded) {
        KLogger::ColorWrite(eLogColor::CYAN, "[DataInfoManager] ReadAllBinaryDataInfos:{0}", {filename});
    }
    return loaded;
}

std::shared_ptr<KDataInfoManager> KDataInfoManager::ReadAllBinaryDataInfos(
    std::span<const std::uint8_t> data) {
    auto loaded =
        ReadBinary([&](const Engine::BinaryFormatter& formatter, std::shared_ptr<KDataInfoManager>& out) {
            Engine::BinaryReader reader(data);
            out = formatter.Deserialize<std::shared_ptr<KDataInfoManager>>(reader);
        });
    if (loaded) {
        KLogger::ColorWrite(eLogColor::CYAN, "[DataInfoManager] ReadAllBinaryDataInfos:");
    }
    return loaded;
}

void KDataInfoManager::WriteAllJsonFile(const std::string& filename) {
    const Engine::TypeInfo& type = ConcreteType();
    const std::string text =
        Engine::JsonObjectSerializer::ToJsonText(Engine::ValueRef(dynamic_cast<void*>(this), type));
    KFile::WriteAllText(filename, text);
    KLogger::Write("[DataInfoManager] WriteAllJsonDataInfos:{0}", {filename});
}

std::shared_ptr<KDataInfoManager> KDataInfoManager::ReadAllJsonText(std::string_view json) {
    const Engine::TypeInfo& type = ConcreteType();
    KDataInfoManager* const previous = s_instance;
    std::shared_ptr<KDataInfoManager> loaded = type.CreateShared<KDataInfoManager>();
    std::string error;
    if (!loaded || !Engine::JsonObjectSerializer::FromJsonText(
                       json, Engine::ValueRef(dynamic_cast<void*>(loaded.get()), type), &error)) {
        s_instance = previous;
        KLogger::WriteError("[DataInfoManager] ReadAllJsonDataInfos: {0}", {error});
        return nullptr;
    }
    Adopt(loaded, previous);
    KLogger::ColorWrite(eLogColor::CYAN, "[DataInfoManager] ReadAllJsonDataInfos:");
    return loaded;
}

bool KDataInfoManager::LoadExcelDataInfos(const std::string&, bool) {
    return false;
}

Engine::Task<std::shared_ptr<const Engine::XlsxWorkbook>> KDataInfoManager::LoadExcelAsync(
    std::string fullExcelPath) {
    std::vector<std::uint8_t> bytes;
    if (IsWebAddress(fullExcelPath)) {
        Engine::HttpClient client;
        bytes = co_await client.GetByteArrayAsync(fullExcelPath);
    } else {
        bytes = co_await KFile::ReadAllBytesAsync(LocalPath(fullExcelPath), false);
    }
    co_return std::make_shared<const Engine::XlsxWorkbook>(Engine::XlsxWorkbook::FromBytes(bytes));
}

std::shared_ptr<const Engine::XlsxWorkbook> KDataInfoManager::LoadExcel(const std::string& fullExcelPath) {
    if (Engine::MainThread::IsMainThread()) {
        // The transfer completes through work the main thread's frame loop drains: blocking it
        // here would wait for ever.
        throw std::logic_error("LoadExcel blocks: call it off the main thread, or use LoadExcelAsync");
    }
    std::vector<std::uint8_t> bytes;
    if (IsWebAddress(fullExcelPath)) {
        Engine::HttpClient client;
        bytes = client.GetByteArrayAsync(fullExcelPath).Result();
    } else {
        bytes = KFile::ReadAllBytes(LocalPath(fullExcelPath));
    }
    return std::make_shared<const Engine::XlsxWorkbook>(Engine::XlsxWorkbook::FromBytes(bytes));
}

}  // namespace Oskel
