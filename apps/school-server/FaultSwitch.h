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
        bool operator==(const Mode&) const = default;
    };
    /// A slow answer waits at most this long.
    static constexpr std::chrono::milliseconds kLongestDelay{600000};

    /// "none", "refuse", "500", "slow:MS" (0 to kLongestDelay) or "drop"; none for anything else.
    static std::optional<Mode> Parse(std::string_view text);
    /// The text Parse reads back.
    static std::string Name(const Mode& mode);

    Mode Current() const;
    void Set(const Mode& mode);

private:
    mutable std::mutex mutex_;
    Mode mode_;
};

}  // namespace SchoolServer
