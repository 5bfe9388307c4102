// KUtil's serialization shortcuts and waiting helpers.
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "framework/data/KDataInfoManager.h"
#include "framework/data/KFile.h"
#include "framework/shell/KLogger.h"
#include "framework/util/KUtil.h"
#include "platform/host/Application.h"
#include "platform/json/JsonObjectSerializer.h"
#include "platform/tasks/MainThread.h"

namespace Oskel {

std::string KUtil::ToJson(const Engine::ValueRef& obj) {
    return Engine::JsonObjectSerializer::ToJsonText(obj);
}

bool KUtil::FromJson(std::string_view json, const Engine::ValueRef& target) {
    std::string error;
    if (!Engine::JsonObjectSerializer::FromJsonText(json, target, &error)) {
        KLogger::WriteError("[KUtil] FromJson: {0}", {error});
        return false;
    }
    return true;
}

bool KUtil::SerializeBinary(const std::string& filename, const Engine::ValueRef& graph) {
    // The graph first, in memory: a serializer error then leaves the file as it was.
    Engine::BinaryWriter writer;
    KSerialization::Serialize(writer, graph);
    try {
        KFile::WriteAllBytes(filename, writer.Bytes());
    } catch (const std::filesystem::filesystem_error& error) {
        KLogger::WriteError("[KUtil] SerializeBinary: {0}", {error.what()});
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> KUtil::ReadFileIfExists(const std::string& filename) {
    if (!KFile::Exists(filename)) {
        return std::nullopt;
    }
    return KFile::ReadAllBytes(filename);
}

std::vector<std::uint8_t> KUtil::MakeSerializableStream(const std::function<void(std::ostream&)>& fun) {
    std::ostringstream stream(std::ios::binary);
    fun(stream);
    const std::string written = std::move(stream).str();
    return {written.begin(), written.end()};
}

std::vector<std::uint8_t> KUtil::MakeSerializableWriter(
    const std::function<void(Engine::BinaryWriter&)>& fun) {
    Engine::BinaryWriter writer;
    fun(writer);
    return writer.Bytes();
}

void KUtil::MakeDeserializableStream(std::span<const std::uint8_t> buffer,
                                     const std::function<void(std::istream&)>& fun) {
    std::istringstream stream(std::string(buffer.begin(), buffer.end()), std::ios::binary);
    fun(stream);
}

void KUtil::MakeDeserializableReader(std::span<const std::uint8_t> buffer,
                                     const std::function<void(Engine::BinaryReader&)>& fun) {
    Engine::BinaryReader reader(buffer);
    fun(reader);
}

void KUtil::RequireOffMainThread(const char* what) {
    if (Engine::MainThread::IsMainThread()) {
        throw std::logic_error(
            std::string(what) +
            " on the main thread would wait for work only the main thread does: use a routine");
    }
}

}  // namespace Oskel

namespace Oskel {

void KUtil::WriteAllBinaryDataInfos(const std::string& filename, IDataInfoManager& dataInfoManager) {
    dataInfoManager.WriteAllBinaryDataInfos(filename);
}

std::shared_ptr<KDataInfoManager> KUtil::ReadAllBinaryDataInfos(const std::string& filename) {
    if (!KFile::Exists(filename)) {
        return nullptr;
    }
    std::shared_ptr<KDataInfoManager> loaded;
    // Building the manager records it as the instance: this read leaves the instance as it was.
    KDataInfoManager* const previous = KDataInfoManager::Instance();
    KDataInfoManager::RestoreInstance restore(previous);
    KFile::ReadAllBinaryDatas(filename,
                              [&](const Engine::BinaryFormatter& formatter, Engine::BinaryReader& reader) {
                                  loaded = formatter.Deserialize<std::shared_ptr<KDataInfoManager>>(reader);
                              });
    return loaded;
}

Engine::Task<bool> KUtil::LoadExcelDataInfos(std::string excelFilename, std::string binaryFilename,
                                             IDataInfoManager& manager) {
    if (!std::filesystem::exists(Engine::Application::streamingAssetsPath() / excelFilename)) {
        KLogger::WriteError("[Error]File Not Found.{0}", {excelFilename});
        co_return false;
    }
    manager.Clear();
    manager.ReadAllBinaryDataInfos(binaryFilename);
    co_return true;
}

std::size_t KUtil::CurrentThreadID() {
    return std::hash<std::thread::id>{}(std::this_thread::get_id());
}

}  // namespace Oskel
