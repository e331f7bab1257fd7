// The one platform-specific piece of the access layer's settings.
#include "access_layer_settings.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/os/handle.h"
#else
#include <cstdlib>
#include <cstring>
#endif

namespace orv {

#ifdef _WIN32

namespace {

bool isText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// A path stored with environment references (%APPDATA%\...), as Windows
// programs read such a value. Unknown references stay as they are.
std::string expandEnvironment(const std::string& text) {
    DWORD size = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    for (int attempt = 0; attempt < 2 && size > 0; ++attempt) {
        std::string expanded(size, '\0');
        const DWORD used = ExpandEnvironmentStringsA(text.c_str(), &expanded[0], size);
        if (used == 0) break;
        if (used <= size) {
            expanded.resize(expanded.find('\0'));
            return expanded;
        }
        size = used;  // the environment grew in between
    }
    return text;
}

}  // namespace

std::string ReadAccessLayerSetting(const char* valueName) {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kAccessLayerSettingsKey, 0, KEY_QUERY_VALUE, &raw) !=
        ERROR_SUCCESS)
        return {};
    const UniqueRegKey key(raw);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || !isText(type) ||
        size == 0)
        return {};
    std::string value(size, '\0');
    if (RegQueryValueExA(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value[0]), &size) !=
            ERROR_SUCCESS ||
        !isText(type))
        return {};
    value.resize(size);
    const size_t nul = value.find('\0');  // the stored terminator, when there is one
    if (nul != std::string::npos) value.resize(nul);
    return type == REG_EXPAND_SZ ? expandEnvironment(value) : value;
}

#else

std::string ReadAccessLayerSetting(const char* valueName) {
    const char* variable = nullptr;
    if (std::strcmp(valueName, "Connection Registry File") == 0)
        variable = "ORV_DBX_CONNECTION_REGISTRY_FILE";
    else if (std::strcmp(valueName, "Driver Registry File") == 0)
        variable = "ORV_DBX_DRIVER_REGISTRY_FILE";
    const char* value = variable ? std::getenv(variable) : nullptr;
    return value ? std::string(value) : std::string();
}

#endif

}  // namespace orv
