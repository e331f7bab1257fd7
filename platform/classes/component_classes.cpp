/*
 * Keeps a process-wide list that pairs class names with factory functions, and creates components
 * through it. Registration and creation share one case-sensitive search.
 */
#include "component_classes.h"

#include <utility>
#include <vector>

#include "platform/os/error.h"

namespace orv {

namespace {
// A handful of classes: a list is all it takes.
std::vector<std::pair<std::string, ComponentFactory>>& factories() {
    // Built on first use, so a registration that runs during static initialization still finds a
    // constructed list.
    static std::vector<std::pair<std::string, ComponentFactory>> list;
    return list;
}

// The pointer leads into the list, and adding an entry may move it.
ComponentFactory* find(const std::string& className) {
    for (auto& entry : factories())
        if (entry.first == className) return &entry.second;
    return nullptr;
}
}  // namespace

void RegisterComponentClass(const std::string& className, ComponentFactory factory) {
    // A name registered again gets the new factory in place, so the list holds no duplicates.
    if (ComponentFactory* known = find(className)) *known = factory;
    else factories().emplace_back(className, factory);
}

std::unique_ptr<TComponent> CreateComponentOfClass(const std::string& className, TComponent* owner) {
    const ComponentFactory* factory = find(className);
    if (!factory) throw Error({"unknown component class ", className});
    return (*factory)(owner);
}

}  // namespace orv
