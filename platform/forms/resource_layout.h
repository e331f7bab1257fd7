// Stored layouts carried as resources of the executable.
#pragma once
#include <string>

#include "platform/classes/component.h"

namespace orv {

// The layout stored as RCDATA under the class name (e.g. TFORM1); throws when absent.
std::string LoadLayoutResource(const std::string& className);

// Builds `root` from the layout stored under its class name.
void LoadFromLayoutResource(TComponent& root);

}  // namespace orv
