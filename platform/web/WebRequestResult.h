#pragma once

namespace Engine {

/// How a web request ended.
enum class WebRequestResult {
    InProgress,           ///< not sent yet, or still running
    Success,              ///< a complete answer with a status below 400
    ConnectionError,      ///< no answer: unreachable, refused, TLS failure, timeout, aborted, not HTTP
    ProtocolError,        ///< a complete answer with status 400 or above
    DataProcessingError,  ///< the answer began but its body could not be read (cut short, bad encoding)
};

}  // namespace Engine
