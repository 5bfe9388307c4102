/*
 * Keeps one process-wide table of layer names, indexed by layer number, and translates between
 * names, numbers and bit masks. An empty entry stands for an unnamed layer. Only user layers can
 * be renamed or reset, and a name is accepted only if no other layer holds it, so a lookup by name
 * has at most one answer.
 */
#include "platform/scene/LayerNames.h"

#include <array>
#include <initializer_list>

#include "platform/log/LogConsole.h"

namespace Engine {
namespace {

std::array<std::string, LayerNames::kLayerCount>& Table() {
    // Filled once, on first use. Index 3 and those from 6 up start out unnamed.
    static std::array<std::string, LayerNames::kLayerCount> table = [] {
        std::array<std::string, LayerNames::kLayerCount> names;
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        return names;
    }();
    return table;
}

}  // namespace

int LayerNames::NameToLayer(std::string_view layerName) {
    // Without this check an empty name would match the first unnamed entry, such as layer 3.
    if (layerName.empty()) {
        return -1;
    }
    const auto& table = Table();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (table[static_cast<std::size_t>(layer)] == layerName) {
            return layer;
        }
    }
    return -1;
}

// An unnamed layer and a number out of range both give an empty string.
std::string LayerNames::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        return {};
    }
    return Table()[static_cast<std::size_t>(layer)];
}

bool LayerNames::SetUserLayerName(int layer, std::string_view layerName) {
    if (layer < kFirstUserLayer || layer >= kLayerCount) {
        LogConsole::Error("LayerNames: layer " + std::to_string(layer) +
                          " is not a user layer (8 to 31); its name stays as it is.");
        return false;
    }
    // An empty name skips the duplicate check and clears the entry. Giving a layer the name it
    // already has is allowed, but "Water" for layer 9 is refused because layer 4 holds it.
    if (!layerName.empty()) {
        const int existing = NameToLayer(layerName);
        if (existing >= 0 && existing != layer) {
            LogConsole::Error("LayerNames: \"" + std::string(layerName) + "\" already names layer " +
                              std::to_string(existing) + ".");
            return false;
        }
    }
    Table()[static_cast<std::size_t>(layer)] = std::string(layerName);
    return true;
}

void LayerNames::ResetUserLayerNames() {
    auto& table = Table();
    for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer) {
        table[static_cast<std::size_t>(layer)].clear();
    }
}

// Unknown or empty names add no bit. For "Water" and "UI", layers 4 and 5, the mask is 16 | 32 =
// 48.
unsigned LayerNames::GetMask(std::initializer_list<std::string_view> layerNames) {
    unsigned mask = 0;
    for (std::string_view name : layerNames) {
        if (const int layer = NameToLayer(name); layer >= 0) {
            mask |= 1u << static_cast<unsigned>(layer);
        }
    }
    return mask;
}

}  // namespace Engine
