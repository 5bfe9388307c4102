#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

/// The names of the 32 layers a scene object can be on. Layers 0, 1, 2, 4 and 5 carry the built-in
/// names ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"); 3, 6 and 7 are reserved and
/// unnamed; 8 to 31 are the project's own, named with SetUserLayerName. Main thread only.
class LayerNames {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kFirstUserLayer = 8;

    LayerNames() = delete;

    /// The layer named `layerName`, or -1 when no layer has that name (an empty name included).
    static int NameToLayer(std::string_view layerName);
    /// The name of `layer`, or "" for an unnamed layer or a number outside 0 to 31.
    static std::string LayerToName(int layer);
    /// Names user layer `layer` (8 to 31); "" unnames it. A built-in or reserved layer, a number
    /// outside the range, or a name another layer already has is refused with an error line and
    /// false.
    static bool SetUserLayerName(int layer, std::string_view layerName);
    /// Unnames every user layer (tests start from the built-in table).
    static void ResetUserLayerNames();
    /// The mask with the bit of every named layer in `layerNames` set; unknown names add nothing.
    static unsigned GetMask(std::initializer_list<std::string_view> layerNames);
};

}  // namespace Engine
