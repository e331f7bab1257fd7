// Stored layouts carried as resources of the executable.
#pragma once
#include <string>

#include "platform/classes/component.h"

namespace orv {

// Builds `root` from the layout stored as RCDATA under its class name (e.g.
// TFORM1); throws when there is none.
void LoadFromLayoutResource(TComponent& root);

}  // namespace orv
