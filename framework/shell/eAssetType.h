#pragma once

#include <cstdint>

namespace Oskel {

/// Where an asset comes from. Only `EngineResources` (the engine's resource folder) is read; the
/// other kinds name sources this build does not have, and loads of them give empty results.
enum class eAssetType : std::int32_t {
    AddressableAsset = 0,
    EngineResources = 1,
    AssetBundle = 2,
    KBinary = 3,
    RawBinary = 4,
    Text = 5,
    Json = 6,
    Xml = 7,
    Max = 8,
};

}  // namespace Oskel
