#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Oskel {

/// The framework's event bus: senders and listeners meet by event name. This holds the global
/// table; a send runs, at once and in registration order, every handler registered under the name
/// with exactly the argument types sent. Main thread only.
class KEventHandler {
public:
    KEventHandler() = delete;

    template <class... Args>
    static void RegisterEvent(const std::string& eventName,
                              std::type_identity_t<std::function<void(Args...)>> handler) {
        Table()[eventName].push_back(Entry{std::type_index(typeid(void (*)(Args...))), std::move(handler)});
    }

    /// Forgets every global handler under `eventName`.
    static void UnregisterEvent(const std::string& eventName) { Table().erase(eventName); }

    template <class... Args>
    static void ExecuteEvent(const std::string& eventName, Args... args) {
        const auto it = Table().find(eventName);
        if (it == Table().end()) {
            return;
        }
        const std::type_index signature(typeid(void (*)(Args...)));
        // A copy: a handler may register or unregister while the chain runs.
        const std::vector<Entry> chain = it->second;
        for (const Entry& entry : chain) {
            if (entry.signature == signature) {
                std::any_cast<const std::function<void(Args...)>&>(entry.handler)(args...);
            }
        }
    }

private:
    struct Entry {
        std::type_index signature;
        std::any handler;
    };
    static std::map<std::string, std::vector<Entry>>& Table() {
        static std::map<std::string, std::vector<Entry>> table;
        return table;
    }
};

}  // namespace Oskel
