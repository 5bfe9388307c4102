#pragma once

namespace Oskel {

/// The framework's well-known event names; each constant's value is its own name.
class KEvents {
public:
    KEvents() = delete;

    static constexpr const char* OnReloadDataInfo = "OnReloadDataInfo";
    /// Touch input, global, no arguments.
    static constexpr const char* OnTouchDown = "OnTouchDown";
    static constexpr const char* OnTouchDrag = "OnTouchDrag";
    static constexpr const char* OnTouchClick = "OnTouchClick";
    static constexpr const char* OnTouchUp = "OnTouchUp";
    static constexpr const char* OnAppModeInitialized = "OnAppModeInitialized";
    /// The asset loader, global, one argument: the loaded object.
    static constexpr const char* OnGameObjectAssetLoaded = "OnGameObjectAssetLoaded";
    static constexpr const char* OnScene_PawnEnter = "OnScene_PawnEnter";
    static constexpr const char* OnScene_PawnExit = "OnScene_PawnExit";
    static constexpr const char* OnPawnControllerAttached = "OnPawnControllerAttached";
};

}  // namespace Oskel
