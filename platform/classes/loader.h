// Builds a form or data module from its stored layout.
#pragma once
#include "platform/classes/component.h"
#include "platform/classes/layout.h"

namespace orv {

// Applies the layout to `root`: its own name and properties, then creates every
// component of the layout in layout order (owned by root, enclosed by the
// component around it), sets their properties, binds handlers and fields by
// name, and at last runs Loaded on each component in creation order and then
// on root. Throws orv::Error for a class, property, handler or field that does
// not fit.
void LoadFromLayout(TComponent& root, const LayoutNode& layout);

}  // namespace orv
