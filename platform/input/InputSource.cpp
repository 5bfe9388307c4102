/*
 * Unhooks a source from its input state on request or at destruction.
 */
#include "platform/input/InputSource.h"

#include "platform/input/InputState.h"

namespace Engine {

InputSource::~InputSource() {
    Detach();
}

void InputSource::Detach() {
    if (state_) {
        state_->RemoveSource(*this);
    }
}

}  // namespace Engine
