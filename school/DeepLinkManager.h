#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

/// Where the portal's launch link enters the game. While the component is enabled it receives the
/// links the platform hands over (Engine::Application's launch-link bridge; one that came before
/// is delivered at once) and takes the pupil's user id from the link's query parameter
/// kUserIdParameter: "pennyroad://open?uuid=<user id>".
class DeepLinkManager : public Engine::Behaviour {
public:
    static constexpr const char* kUserIdParameter = "uuid";

    /// The launch link's user id: replaces NetworkManager::uuid when there is one and it is
    /// usable (UserId); an unusable one is logged and changes nothing.
    static void DeepLinkHandle(const std::optional<std::string>& uuid);
    /// The URL-decoded value of the query parameter `key` of the absolute URI `url`; none when
    /// absent, and none with a logged error when `url` is not an absolute URI.
    static std::optional<std::string> GetQueryParameter(std::string_view url, std::string_view key);

private:
    void OnEnable() override;
    void OnDisable() override;

    BOOST_DESCRIBE_CLASS(DeepLinkManager, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::DeepLinkManager);
