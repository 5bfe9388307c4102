#pragma once

namespace Oskel {

/// The framework's static toolbox of small helpers.
class KUtil {
public:
    KUtil() = delete;

    /// The stage the launch link asks to start. No platform this game ships on passes one, so the
    /// answer is always 0: no stage is preselected.
    static int GetStageInUrl();
};

}  // namespace Oskel
