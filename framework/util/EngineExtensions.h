#pragma once

#include <cstdint>

#include "framework/util/KUtil.h"

namespace Oskel {

/// Small tests on engine values that read like members of them.
class EngineExtensions {
public:
    EngineExtensions() = delete;

    /// True when the layer's bit (`layer` & 31) is set in the mask, as KUtil::InLayerMask.
    static constexpr bool Contains(std::int32_t mask, int layer) { return KUtil::InLayerMask(mask, layer); }
};

}  // namespace Oskel
