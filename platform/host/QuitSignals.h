#pragma once

namespace Engine {

/// SIGINT and SIGTERM as a request to quit, taken the way closing the window is: once installed,
/// the first of them makes the running host ask the application to quit at the start of its next
/// frame, so the quit hooks run at the end of that frame and the loop ends. A second one, while the
/// quit steps still run (a hook stuck on the network, say), ends the program at once as the signal
/// would have without us.
///
/// A signal already ignored when the handlers are installed (SIGINT of a background job) stays
/// ignored. The handler only sets a flag (nothing else is safe inside a signal handler); the hosts
/// look at it once a frame. A process that never installs the handlers keeps the default actions.
class QuitSignals {
public:
    /// Installs the handlers for SIGINT and SIGTERM (again: no harm).
    static void Install();
    /// The signal that arrived and was not yet taken, else 0; taking it clears it.
    static int Take();
    /// For hosts, once a frame: when a signal arrived, logs it and asks the application to quit.
    /// True when it did.
    static bool QuitIfSignalled();
    /// True once a quit signal has arrived in this process (taken or not).
    static bool Received();
    /// Puts the default actions back and forgets any signal received (tests).
    static void Uninstall();
    /// "SIGINT", "SIGTERM", else "a signal".
    static const char* Name(int signal);
};

}  // namespace Engine
