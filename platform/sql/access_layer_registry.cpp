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

std::string ReadAccessLayerSetting(const char* valueName) {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Borland\\DBExpress", 0, KEY_QUERY_VALUE, &raw) !=
        ERROR_SUCCESS)
        return {};
    const UniqueRegKey key(raw);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size == 0)
        return {};
    std::string value(size, '\0');
    if (RegQueryValueExA(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value[0]), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    value.resize(size);
    const size_t nul = value.find('\0');  // the stored terminator, when there is one
    if (nul != std::string::npos) value.resize(nul);
    return value;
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
