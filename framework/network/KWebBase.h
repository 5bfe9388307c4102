#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/network/KWebResponseError.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonObjectSerializer.h"

namespace Oskel::Network {

/// The web API's base address, URL rules and response envelope.
///
/// A call's URL is the base address, "/", the method name and, with parameters, "?" and the
/// name=value pairs joined by ",". Names and values are percent-encoded (letters, digits and
/// "-_.~" stay as they are), so a "," "=" "&" "#" space or line break inside one can neither add a
/// parameter nor break the request; "," and "=" stay the separators. The response envelope is a
/// JSON array: element 0 the result text (KApiReturnStatus), element 1, when present, the payload.
class KWebBase {
public:
    KWebBase() = delete;

    /// A development default: the API on the local machine.
    static constexpr const char* kDefaultBaseUrl = "http://127.0.0.1/api";

    /// The base address in force: the one set here, else the "web.api_base_url" setting when it is
    /// not empty, else kDefaultBaseUrl.
    static std::string BaseUrl();
    static void SetBaseUrl(std::string url);

    template <class T>
    struct WebJsonResponse {
        std::string Result;
        T Data{};
    };

    /// base_url + "/" + method_name, then "?name=value,name=value" when `segments` (names and
    /// values alternately) is not empty. An odd count, or a method name holding "/", "?", "#",
    /// ".." or control characters (it could reach another path or cut the query), is refused with
    /// std::invalid_argument, whose message never holds the parameters.
    static std::string MakeUrl(std::string_view base_url, std::string_view method_name,
                               const std::vector<std::string>& segments);

    /// Element 0 of the envelope when it is text, none when it is anything else; a body that is
    /// not a JSON array with at least one element throws KWebResponseError.
    static std::optional<std::string> ParseWebResponse(std::string_view response);

    /// (element 0 when it is text, else none; element 1 read into T when present, else T's empty
    /// value). When anything fails: (the error's message, T's empty value). Never throws.
    template <class T>
    static std::pair<std::optional<std::string>, T> ParseWebResponse(std::string_view response) {
        std::string error;
        std::optional<Engine::Json> envelope = Envelope(response, error);
        if (!envelope)
            return {error, T{}};
        std::optional<std::string> result = ResultText(*envelope);
        if (envelope->size() < 2)
            return {std::move(result), T{}};
        std::optional<T> data = Engine::JsonObjectSerializer::FromJson<T>((*envelope)[1], &error);
        if (!data)
            return {error, T{}};
        return {std::move(result), std::move(*data)};
    }

private:
    /// The envelope array, or none with `error` set.
    static std::optional<Engine::Json> Envelope(std::string_view response, std::string& error);
    static std::optional<std::string> ResultText(const Engine::Json& envelope);
};

}  // namespace Oskel::Network
