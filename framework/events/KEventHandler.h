#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/events/KEventCallback.h"
#include "framework/events/KEventHandlerError.h"
#include "framework/events/KScheduler.h"
#include "platform/scene/Object.h"

namespace Oskel {

namespace Detail {

/// One address per argument list: a chain's signature, compared by identity.
template <class... Args>
inline constexpr char kEventSignature = 0;

/// The handlers under one name, all with one argument list. A send walks the chain as it was when
/// the send began: a change made while sends are under way goes to a fresh copy, and the chain the
/// sends walk is freed by the last of them.
struct KEventChain {
    explicit KEventChain(const void* signature) : signature(signature) {}
    virtual ~KEventChain() = default;
    virtual std::size_t Size() const = 0;
    virtual std::size_t LiveSize() const = 0;
    virtual KEventChain* Clone() const = 0;
    virtual void DropGone() = 0;

    const void* signature;
    std::uint32_t senders = 0;
    /// Taken out of its table while sends were still walking it.
    bool retired = false;
    /// A send met a handler whose owner is gone.
    bool hasGone = false;
};

struct KEventChainRetire {
    void operator()(KEventChain* chain) const {
        if (chain->senders > 0) {
            chain->retired = true;
        } else {
            delete chain;
        }
    }
};
using KEventChainPtr = std::unique_ptr<KEventChain, KEventChainRetire>;

template <class... Args>
struct KEventChainOf final : KEventChain {
    KEventChainOf() : KEventChain(&kEventSignature<Args...>) {}
    std::size_t Size() const override { return handlers.size(); }
    std::size_t LiveSize() const override {
        std::size_t live = 0;
        for (const auto& handler : handlers) {
            live += handler.OwnerGone() ? 0 : 1;
        }
        return live;
    }
    KEventChain* Clone() const override {
        auto* copy = new KEventChainOf();
        copy->handlers = handlers;
        return copy;
    }
    void DropGone() override {
        std::erase_if(handlers, [](const auto& handler) { return handler.OwnerGone(); });
        hasGone = false;
    }
    std::vector<KEventCallback<Args...>> handlers;
};

struct KEventNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        return std::hash<std::string_view>{}(name);
    }
};
using KEventNameMap = std::unordered_map<std::string, KEventChainPtr, KEventNameHash, std::equal_to<>>;

/// Remembers where recent sends found their names, keyed by the address of the name's characters
/// (a literal or a kept string sends from the same place every time), so a repeated send skips the
/// hash. A hit is checked against the name itself, and any entry added to or taken from the table
/// makes every line stale.
struct KEventLookupCache {
    struct Line {
        const char* data = nullptr;
        std::size_t size = 0;
        std::uint64_t generation = 0;
        const std::string* key = nullptr;
        KEventChainPtr* slot = nullptr;
    };
    static constexpr std::size_t kLines = 32;
    Line lines[kLines];
    std::uint64_t generation = 1;

    Line& LineFor(std::string_view name) {
        return lines[(reinterpret_cast<std::uintptr_t>(name.data()) >> 3) % kLines];
    }
};

}  // namespace Detail

/// The framework's event bus: senders and listeners meet by event name, in a global table and in
/// one table per target object (the same name addressed to one object only).
///
/// A send runs, at once, on the sender's thread and in registration order, every handler
/// registered under the name with exactly the argument types sent (the types of the values passed,
/// so say `ExecuteEvent<std::string>(...)` to send a literal as a string). A chain of handlers holds
/// one argument list; registering or unregistering with another is a KEventHandlerError, while a
/// send with another calls nobody. A handler may register or unregister while a send runs: that
/// send still calls the chain as it was when it began. Errors raised by handlers end the send and
/// reach the sender.
///
/// Objects are held weakly: a handler whose owner (see KEventCallback) has been destroyed is never
/// called and is dropped, and the table of a destroyed target goes with it. Otherwise handlers stay
/// until unregistered. Main thread only; no locks.
class KEventHandler {
public:
    KEventHandler() = delete;

    // Registration --------------------------------------------------------------------------------
    template <class... Args>
    static void RegisterEvent(std::string_view eventName,
                              std::type_identity_t<KEventCallback<Args...>> handler) {
        Append<Args...>(GlobalSlot(eventName), std::move(handler));
    }
    /// Absent `obj`: logs "KEventHandler.RegisterEvent error: target object cannot be null.".
    template <class... Args>
    static void RegisterEvent(const Engine::Object* obj, std::string_view eventName,
                              std::type_identity_t<KEventCallback<Args...>> handler) {
        if (Detail::KEventChainPtr* slot = TargetSlot(obj, eventName)) {
            Append<Args...>(*slot, std::move(handler));
        }
    }

    /// Removes the last occurrence of `handler`; the name's entry stays, possibly empty.
    template <class... Args>
    static void UnregisterEvent(std::string_view eventName,
                                std::type_identity_t<KEventCallback<Args...>> handler) {
        if (Detail::KEventChainPtr* slot = FindGlobalSlot(eventName)) {
            Remove<Args...>(*slot, handler);
        }
    }
    /// Absent `obj`: logs "KEventHandler.UnregisterEvent error: target object cannot be null.".
    template <class... Args>
    static void UnregisterEvent(const Engine::Object* obj, std::string_view eventName,
                                std::type_identity_t<KEventCallback<Args...>> handler) {
        if (Detail::KEventChainPtr* slot = FindTargetSlot(obj, eventName, true)) {
            Remove<Args...>(*slot, handler);
        }
    }
    /// Forgets the global entry of `eventName` with all its handlers.
    static void UnregisterEvent(std::string_view eventName);
    /// Forgets `obj`'s entry of `eventName` with all its handlers.
    static void UnregisterEvent(const Engine::Object* obj, std::string_view eventName);

    // Sends ---------------------------------------------------------------------------------------
    template <class... Args>
    static void ExecuteEvent(std::string_view eventName, Args... args) {
        Detail::KEventLookupCache::Line& line = s_globalCache.LineFor(eventName);
        if (line.data == eventName.data() && line.size == eventName.size() &&
            line.generation == s_globalCache.generation &&
            std::char_traits<char>::compare(line.key->data(), eventName.data(), eventName.size()) == 0) {
            Run<Args...>(line.slot->get(), args...);
            return;
        }
        Run<Args...>(FindGlobal(eventName), args...);
    }
    /// An absent or unknown object sends nothing, without a message.
    template <class... Args>
    static void ExecuteEvent(const Engine::Object* obj, std::string_view eventName, Args... args) {
        Run<Args...>(FindTarget(obj, eventName), args...);
    }

    /// The same send at the scheduler's next pass, with the handlers registered by then. Sends made
    /// in one frame run newest first (the scheduler updates its newest events first).
    template <class... Args>
    static void ExecuteDelayedEvent(std::string_view eventName, Args... args) {
        if (KScheduler* scheduler = KScheduler::Instance()) {
            scheduler->Schedule(0.0f, [name = std::string(eventName), captured = std::make_tuple(args...)] {
                std::apply([&name](const Args&... values) { ExecuteEvent<Args...>(name, values...); },
                           captured);
            });
        }
    }
    /// A target destroyed before the pass receives nothing.
    template <class... Args>
    static void ExecuteDelayedEvent(const Engine::Object* obj, std::string_view eventName, Args... args) {
        if (KScheduler* scheduler = KScheduler::Instance()) {
            Engine::ObjectHandlePtr target = obj ? obj->Handle() : nullptr;
            scheduler->Schedule(0.0f, [target, name = std::string(eventName),
                                       captured = std::make_tuple(args...)] {
                const Engine::Object* now = target ? target->object : nullptr;
                if (now) {
                    std::apply([&](const Args&... values) { ExecuteEvent<Args...>(now, name, values...); },
                               captured);
                }
            });
        }
    }

    /// Exactly ExecuteEvent: an immediate send on the caller's thread through the same tables.
    template <class... Args>
    static void ExecuteNetworkEvent(std::string_view eventName, Args... args) {
        ExecuteEvent<Args...>(eventName, args...);
    }
    template <class... Args>
    static void ExecuteNetworkEvent(const Engine::Object* obj, std::string_view eventName, Args... args) {
        ExecuteEvent<Args...>(obj, eventName, args...);
    }

    /// Empties the per-object table (the global one stays), then sends "OnEventHandlerClear".
    static void ClearTable();

    // Inspection ----------------------------------------------------------------------------------
    /// Handlers under the global name whose owners live.
    static std::size_t HandlerCount(std::string_view eventName);
    static std::size_t HandlerCount(const Engine::Object* obj, std::string_view eventName);
    /// True while `obj` has a name map (from its first registration until ClearTable).
    static bool HasTargetTable(const Engine::Object* obj);
    /// Target objects with a name map; destroyed targets are counted until they are swept.
    static std::size_t TargetCount();

private:
    template <class... Args>
    using ChainOf = Detail::KEventChainOf<Args...>;

    template <class... Args>
    static void Run(Detail::KEventChain* chain, Args&... args) {
        if (!chain || chain->signature != &Detail::kEventSignature<Args...>) {
            return;
        }
        auto& typed = static_cast<ChainOf<Args...>&>(*chain);
        struct Scope {
            Detail::KEventChain* chain;
            explicit Scope(Detail::KEventChain* c) : chain(c) { ++chain->senders; }
            ~Scope() {
                if (--chain->senders == 0 && chain->retired) {
                    delete chain;
                }
            }
        } scope(chain);
        for (const KEventCallback<Args...>& handler : typed.handlers) {
            if (handler.OwnerGone()) {
                chain->hasGone = true;
                continue;
            }
            handler(args...);
        }
        if (chain->hasGone && chain->senders == 1 && !chain->retired) {
            typed.DropGone();
        }
    }

    /// The chain in `slot`, ready to change: copied first when sends are walking it.
    template <class... Args>
    static ChainOf<Args...>& Mutable(Detail::KEventChainPtr& slot) {
        if (slot->senders > 0) {
            slot = Detail::KEventChainPtr(slot->Clone());
        }
        return static_cast<ChainOf<Args...>&>(*slot);
    }

    template <class... Args>
    static void Append(Detail::KEventChainPtr& slot, KEventCallback<Args...> handler) {
        const void* signature = &Detail::kEventSignature<Args...>;
        if (!slot || (slot->signature != signature && slot->LiveSize() == 0)) {
            slot = Detail::KEventChainPtr(new ChainOf<Args...>());
        } else if (slot->signature != signature) {
            throw KEventHandlerError(
                "KEventHandler.RegisterEvent: the handlers under this name take another "
                "argument list");
        }
        ChainOf<Args...>& chain = Mutable<Args...>(slot);
        chain.DropGone();
        chain.handlers.push_back(std::move(handler));
    }

    template <class... Args>
    static void Remove(Detail::KEventChainPtr& slot, const KEventCallback<Args...>& handler) {
        if (!slot || slot->Size() == 0) {
            return;
        }
        if (slot->signature != &Detail::kEventSignature<Args...>) {
            throw KEventHandlerError(
                "KEventHandler.UnregisterEvent: the handlers under this name take another "
                "argument list");
        }
        const auto& handlers = static_cast<ChainOf<Args...>&>(*slot).handlers;
        for (std::size_t i = handlers.size(); i-- > 0;) {
            if (handlers[i] == handler) {
                ChainOf<Args...>& chain = Mutable<Args...>(slot);
                chain.handlers.erase(chain.handlers.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    /// Looks the name up by hash and remembers where it was found.
    static Detail::KEventChain* FindGlobal(std::string_view eventName);
    static inline Detail::KEventLookupCache s_globalCache;
    static Detail::KEventChain* FindTarget(const Engine::Object* obj, std::string_view eventName);
    static Detail::KEventChainPtr& GlobalSlot(std::string_view eventName);
    static Detail::KEventChainPtr* FindGlobalSlot(std::string_view eventName);
    /// Null (after the log line) for an absent object.
    static Detail::KEventChainPtr* TargetSlot(const Engine::Object* obj, std::string_view eventName);
    static Detail::KEventChainPtr* FindTargetSlot(const Engine::Object* obj, std::string_view eventName,
                                                  bool logAbsent);
};

}  // namespace Oskel
