/*
 * Connects the button on its own object to a parameterless member function that reflection finds
 * by name. Waking checks the button, the target and the handler once, and adds the click listener
 * only when all three are there. Each click then goes through Invoke, which looks up target and
 * handler again, so a click after the target's destruction does nothing.
 */
#include "game/screens/FbClickBinding.h"

#include <exception>
#include <typeindex>

#include "framework/shell/KLogger.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/reflect/ValueRef.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbClickBinding);

namespace Oskel::Pennyroad {
namespace {

/// The handler `name` of `target`'s own (most derived) type, or null.
const Engine::MethodInfo* FindHandler(const Engine::Component& target, const std::string& name) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Find(std::type_index(typeid(target)));
    if (!type) {
        return nullptr;
    }
    try {
        const Engine::MethodInfo* method = type->FindMethod(name);
        return method && method->ParameterCount() == 0 && !method->IsStatic() ? method : nullptr;
    } catch (const std::exception&) {
        return nullptr;  // overloaded: a click cannot choose
    }
}

}  // namespace

void FbClickBinding::Awake() {
    Engine::Button* button = GetComponent<Engine::Button>();
    Engine::Component* target = Target.get();
    const std::string where = sceneObject() ? sceneObject()->name() : std::string();
    if (!button) {
        KLogger::WriteError("FbClickBinding on {0}: no button on the object", {where});
        return;
    }
    if (!target || !FindHandler(*target, Method)) {
        KLogger::WriteError("FbClickBinding on {0}: no handler {1} on its target", {where, Method});
        return;
    }
    bound_ = true;
    // The listener holds a reference and tests it, instead of capturing a raw `this`, because the
    // button may outlive this binding.
    button->onClick.AddListener([self = Engine::Ref<FbClickBinding>(this)] {
        if (FbClickBinding* binding = self.get()) {
            binding->Invoke();
        }
    });
}

void FbClickBinding::Invoke() const {
    Engine::Component* target = Target.get();
    if (!target) {
        return;  // the window went with its board
    }
    if (const Engine::MethodInfo* method = FindHandler(*target, Method)) {
        const Engine::TypeInfo* type = Engine::TypeRegistry::Find(std::type_index(typeid(*target)));
        // The reflected call pairs an untyped address with the most derived type.
        // dynamic_cast<void*> gives the start of the complete object, which can differ from the
        // Component pointer under multiple inheritance. The type is not null here, since
        // FindHandler has just found it.
        method->Invoke(Engine::ValueRef(dynamic_cast<void*>(target), *type), {});
    }
}

}  // namespace Oskel::Pennyroad
