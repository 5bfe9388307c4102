#pragma once

#include <string>
#include <utility>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace Oskel::Pennyroad {

/// What the windows do to the parts of their layouts, written once: a part the layout lacks is
/// left out rather than dereferenced.
class FbWindowParts {
public:
    FbWindowParts() = delete;

    static void Show(const Engine::Ref<Engine::SceneObject>& object, bool shown) {
        if (Engine::SceneObject* target = object.get()) {
            target->SetActive(shown);
        }
    }

    static void Write(const Engine::Ref<Engine::Text>& text, std::string value) {
        if (Engine::Text* target = text.get()) {
            target->text = std::move(value);
        }
    }
};

}  // namespace Oskel::Pennyroad
