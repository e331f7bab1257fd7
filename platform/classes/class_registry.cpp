/*
 * Maps class names to factories, so that components can be created from a name at run time. A
 * class must be registered before it is asked for; an unknown name throws.
 */
#include "class_registry.h"

#include <map>

#include "platform/os/error.h"

namespace orv {

namespace {
std::map<std::string, ComponentFactory>& factories() {
    // Built on first use, so registration also works from other files' static initialisers.
    static std::map<std::string, ComponentFactory> map;
    return map;
}
}  // namespace

void RegisterComponentClass(const std::string& className, ComponentFactory factory) {
    // Registering a name again replaces its factory.
    factories()[className] = factory;
}

std::unique_ptr<TComponent> CreateComponentOfClass(const std::string& className, TComponent* owner) {
    const auto it = factories().find(className);
    if (it == factories().end()) throw Error("unknown component class " + className);
    return it->second(owner);
}

}  // namespace orv
