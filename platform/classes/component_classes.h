// Component classes known by name to the layout reader.
#pragma once
#include <memory>
#include <string>

#include "platform/classes/component.h"

namespace orv {

using ComponentFactory = std::unique_ptr<TComponent> (*)(TComponent* owner);

void RegisterComponentClass(const std::string& className, ComponentFactory factory);
// Throws orv::Error for a class nobody registered.
std::unique_ptr<TComponent> CreateComponentOfClass(const std::string& className, TComponent* owner);

template <class T>
void RegisterClass(const char* className) {
    RegisterComponentClass(className, [](TComponent* owner) -> std::unique_ptr<TComponent> {
        return std::make_unique<T>(owner);
    });
}

}  // namespace orv
