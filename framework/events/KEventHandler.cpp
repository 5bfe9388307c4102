/*
 * Stores the event handler chains in one shared pair of tables: global events by name, and object
 * events by instance id and then by name. GlobalSlot and TargetSlot add a missing name with a null
 * chain for the caller to fill, whereas the Find functions never add one. Global lookups also feed
 * s_globalCache, whose generation changes whenever a global name is added or removed.
 */
#include "framework/events/KEventHandler.h"

#include "framework/shell/KLogger.h"

namespace Oskel {

namespace {

struct TargetTable {
    // Tells through its null object pointer that the target was destroyed, which the instance id
    // used as the key cannot show.
    Engine::ObjectHandlePtr handle;
    Detail::KEventNameMap names;
};

struct Tables {
    std::unordered_map<Engine::InstanceId, TargetTable> targets;
    Detail::KEventNameMap global;
    /// The per-object table is swept of destroyed targets when it grows past this.
    std::size_t sweepAt = 64;
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

Detail::KEventChainPtr* FindIn(Detail::KEventNameMap& names, std::string_view eventName) {
    const auto it = names.find(eventName);
    return it == names.end() ? nullptr : &it->second;
}

/// Forgets the tables of destroyed targets, so a long run that keeps making and destroying
/// objects does not keep their handlers.
void SweepTargets(Tables& tables) {
    std::erase_if(tables.targets, [](const auto& entry) { return entry.second.handle->object == nullptr; });
    // Doubling the survivors spaces the sweeps out: 100 left means the next one at 200, while 10
    // left means 64, the minimum.
    tables.sweepAt = std::max<std::size_t>(64, tables.targets.size() * 2);
}

TargetTable* FindTable(const Engine::Object* obj) {
    Tables& tables = TheTables();
    const auto it = tables.targets.find(obj->GetInstanceID());
    return it == tables.targets.end() ? nullptr : &it->second;
}

}  // namespace

Detail::KEventChain* KEventHandler::FindGlobal(std::string_view eventName) {
    Detail::KEventNameMap& global = TheTables().global;
    const auto it = global.find(eventName);
    if (it == global.end()) {
        return nullptr;
    }
    Detail::KEventLookupCache::Line& line = s_globalCache.LineFor(eventName);
    // The line keeps pointers into the map entry, so it is stamped with the current generation.
    // Names that are not found leave the cache untouched.
    line = {eventName.data(), eventName.size(), s_globalCache.generation, &it->first, &it->second};
    return it->second.get();
}

Detail::KEventChain* KEventHandler::FindTarget(const Engine::Object* obj, std::string_view eventName) {
    if (!obj) {
        return nullptr;
    }
    TargetTable* table = FindTable(obj);
    if (!table) {
        return nullptr;
    }
    Detail::KEventChainPtr* slot = FindIn(table->names, eventName);
    return slot ? slot->get() : nullptr;
}

Detail::KEventChainPtr& KEventHandler::GlobalSlot(std::string_view eventName) {
    Detail::KEventNameMap& global = TheTables().global;
    auto it = global.find(eventName);
    if (it == global.end()) {
        it = global.emplace(std::string(eventName), nullptr).first;
        ++s_globalCache.generation;
    }
    return it->second;
}

Detail::KEventChainPtr* KEventHandler::FindGlobalSlot(std::string_view eventName) {
    return FindIn(TheTables().global, eventName);
}

Detail::KEventChainPtr* KEventHandler::TargetSlot(const Engine::Object* obj, std::string_view eventName) {
    if (!obj) {
        KLogger::Write("KEventHandler.RegisterEvent error: target object cannot be null.");
        return nullptr;
    }
    Tables& tables = TheTables();
    // Sweeping has to come before the entry is made below: a new entry has a null handle until it
    // is set, and the sweep dereferences every handle.
    if (tables.targets.size() >= tables.sweepAt) {
        SweepTargets(tables);
    }
    TargetTable& table = tables.targets[obj->GetInstanceID()];
    if (!table.handle) {
        table.handle = obj->Handle();
    }
    auto it = table.names.find(eventName);
    if (it == table.names.end()) {
        it = table.names.emplace(std::string(eventName), nullptr).first;
    }
    return &it->second;
}

// `logAbsent` concerns only a null object; a missing table or event name gives null without a
// message.
Detail::KEventChainPtr* KEventHandler::FindTargetSlot(const Engine::Object* obj, std::string_view eventName,
                                                      bool logAbsent) {
    if (!obj) {
        if (logAbsent) {
            KLogger::Write("KEventHandler.UnregisterEvent error: target object cannot be null.");
        }
        return nullptr;
    }
    TargetTable* table = FindTable(obj);
    return table ? FindIn(table->names, eventName) : nullptr;
}

void KEventHandler::UnregisterEvent(std::string_view eventName) {
    Detail::KEventNameMap& global = TheTables().global;
    if (const auto it = global.find(eventName); it != global.end()) {
        global.erase(it);
        // Cached lines may still point at the erased entry, so the generation has to move on with
        // each removal.
        ++s_globalCache.generation;
    }
}

void KEventHandler::UnregisterEvent(const Engine::Object* obj, std::string_view eventName) {
    if (!obj) {
        KLogger::Write("KEventHandler.UnregisterEvent error: target object cannot be null.");
        return;
    }
    if (TargetTable* table = FindTable(obj)) {
        if (const auto it = table->names.find(eventName); it != table->names.end()) {
            // The table stays even when its last name goes, so HasTargetTable still reports true.
            // No generation change is needed, as the cache holds global entries only.
            table->names.erase(it);
        }
    }
}

void KEventHandler::ClearTable() {
    // Global handlers survive this. The tables are emptied before the event goes out, so object
    // handlers registered in response to it are kept.
    TheTables().targets.clear();
    ExecuteEvent("OnEventHandlerClear");
}

std::size_t KEventHandler::HandlerCount(std::string_view eventName) {
    const Detail::KEventChain* chain = FindGlobal(eventName);
    return chain ? chain->LiveSize() : 0;
}

std::size_t KEventHandler::HandlerCount(const Engine::Object* obj, std::string_view eventName) {
    const Detail::KEventChain* chain = FindTarget(obj, eventName);
    return chain ? chain->LiveSize() : 0;
}

bool KEventHandler::HasTargetTable(const Engine::Object* obj) {
    return obj && FindTable(obj) != nullptr;
}

// Counts destroyed targets too, until a sweep in TargetSlot or ClearTable removes them.
std::size_t KEventHandler::TargetCount() {
    return TheTables().targets.size();
}

}  // namespace Oskel
