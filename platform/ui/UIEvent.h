#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/LogConsole.h"

namespace Engine {

/// A widget's event (a button's click, a slider's new value): listeners added by code, called in
/// the order added. Listeners may add or remove listeners while it is being invoked; the change
/// applies from the next invoke. An exception escaping a listener is logged and the remaining
/// listeners still run. Listeners are runtime-only: a copied widget starts without them.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    UIEvent() = default;
    // A copy (Instantiate, a copied struct) starts empty: listeners capture their original.
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    ListenerId AddListener(Listener listener) {
        if (!listener) {
            return 0;
        }
        const ListenerId id = nextId_++;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& entry : snapshot) {
            try {
                entry.listener(args...);
            } catch (const std::exception& error) {
                LogConsole::Error(std::string("A UI event listener failed: ") + error.what());
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace Engine
