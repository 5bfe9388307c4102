/*
 * Finds the draw lists through the current Runtime's services, so they belong to that runtime.
 */
#include "platform/camera/RenderRegistry.h"

#include "platform/scene/Runtime.h"

namespace Engine {

RenderRegistry* RenderRegistry::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? &runtime->Service<RenderRegistry>() : nullptr;
}

}  // namespace Engine
