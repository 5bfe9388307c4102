#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace SchoolServer {

/// The failure the server plays for its tests, switched at start or at run time. It applies to
/// the school endpoints only, never to the control endpoint that switches it.
class FaultSwitch {
public:
    enum class Kind {
        None,
        Refuse,  ///< close each connection at its request, with no answer and nothing stored
        Error,   ///< answer 500 with the error body, storing nothing
        Slow,    ///< answer as usual, after a delay
        Drop,    ///< store as usual, then close without answering (the answer lost on its way)
    };
    struct Mode {
        Kind kind = Kind::None;
        std::chrono::milliseconds delay{0};  ///< of Slow
        /// The one endpoint the fault plays on ("game/prog/save"); every endpoint when empty.
        std::string endpoint;
        bool operator==(const Mode&) const = default;
        /// True when the fault plays on a request for `path` (a request's path, "/api/..." at its end).
        bool AppliesTo(std::string_view path) const;
    };
    /// A slow answer waits at most this long.
    static constexpr std::chrono::milliseconds kLongestDelay{600000};

    /// "none", "refuse", "500", "slow:MS" (0 to kLongestDelay) or "drop", for every endpoint, or
    /// one of them followed by "@" and an endpoint's name for that endpoint alone
    /// ("drop@game/prog/save"); none for anything else.
    static std::optional<Mode> Parse(std::string_view text);
    /// The text Parse reads back.
    static std::string Name(const Mode& mode);

    Mode Current() const;
    void Set(const Mode& mode);

private:
    /// The name of `mode`'s kind (with its delay), without the endpoint.
    static std::string KindName(const Mode& mode);

    mutable std::mutex mutex_;
    Mode mode_;
};

}  // namespace SchoolServer
