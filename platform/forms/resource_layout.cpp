/*
 * Finds a component's layout among the resources of the running executable by its class name, and
 * passes a copy of the bytes through the parser to the loader.
 */
#include "resource_layout.h"

#include <windows.h>

#include "platform/classes/layout.h"
#include "platform/classes/loader.h"
#include "platform/os/error.h"

namespace orv {

namespace {

std::string layoutResource(const std::string& className) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = check(FindResourceA(module, className.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */),
                       "FindResourceA");
    HGLOBAL data = check(LoadResource(module, info), "LoadResource");
    const auto* bytes = static_cast<const char*>(check(LockResource(data), "LockResource"));
    // The size comes from the resource, so a zero byte does not end the copy.
    return std::string(bytes, SizeofResource(module, info));
}

}  // namespace

void LoadFromLayoutResource(TComponent& root) {
    LoadFromLayout(root, ParseLayout(layoutResource(root.ClassName())));
}

}  // namespace orv
