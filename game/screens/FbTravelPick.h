#pragma once

#include "platform/routines/Routine.h"

namespace Oskel::Pennyroad {

/// The pupil's travel pick on the board: the pointer code behind the match's travel square. It
/// waits for a press that begins now and lands off the user interface (the tap that closed the
/// travel notice, or a finger still dragging the camera, is not a pick), casts it through the main
/// camera and names the square it hit.
class FbTravelPick {
public:
    FbTravelPick() = delete;

    /// Runs until a press off the user interface; `picked` is then the index of the square it hit,
    /// or -1 when it hit none.
    static Engine::Routine coroutine_Pick(int& picked);
};

}  // namespace Oskel::Pennyroad
