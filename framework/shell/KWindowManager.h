#pragma once

#include <string>

#include "framework/shell/KSingleton.h"

namespace Oskel {

/// The window manager, reached through `Instance()`. So far it holds where window layouts live;
/// opening, closing and message boxes arrive with the window framework.
class KWindowManager : public KSingleton<KWindowManager> {
public:
    /// Folder prefix of the window layout assets ("{0}{1}.prefab" with the window's class name).
    /// The application root sets it at start.
    static inline std::string GuiPath;
};

}  // namespace Oskel
