// The prefix's registry, for tests that set what a program reads there (its
// driver settings, HKCU\Environment, Wine's per-program Windows version): one
// call in the running robot instead of starting reg.exe.
#include <windows.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "commands.h"
#include "options.h"
#include "platform/os/error.h"
#include "record.h"

namespace robot {
namespace {

// Owns an open registry key.
class Key {
public:
    // Takes over a key that was opened successfully; the destructor closes it on every way out,
    // exceptions included. Copying is deleted because two owners would close the same handle
    // twice.
    explicit Key(HKEY key) : key_(key) {}
    ~Key() { RegCloseKey(key_); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_;
};

// A predefined root handle, which needs no closing, and the path below it.
struct KeyName {
    HKEY root;
    std::string path;
};

// "HKCU\Software\..." or "HKLM\...", as reg.exe takes them.
KeyName keyName(const Options& options) {
    const std::optional<std::string> given = options.bytes("key");
    if (!given) throw std::invalid_argument("missing option --key");
    const std::string& name = *given;
    // Only the first backslash splits: "HKCU\Software\Wine" gives the root "HKCU" and the path
    // "Software\Wine". With no backslash the whole text is the root, as substr(0, npos) takes
    // everything.
    const std::size_t slash = name.find('\\');
    const std::string root = name.substr(0, slash);
    const std::string path = slash == std::string::npos ? "" : name.substr(slash + 1);
    if (root == "HKCU" || root == "HKEY_CURRENT_USER") return {HKEY_CURRENT_USER, path};
    if (root == "HKLM" || root == "HKEY_LOCAL_MACHINE") return {HKEY_LOCAL_MACHINE, path};
    throw std::invalid_argument("a key under HKCU or HKLM, not: " + name);
}

// Registry functions return their error code instead of leaving it to GetLastError, so the code is
// passed on explicitly.
void check(LONG result, const char* call) {
    if (result != ERROR_SUCCESS) throw orv::SystemError(call, static_cast<unsigned long>(result));
}

struct Type {
    const char* name;
    DWORD type;
};
// Read in both directions: typeNamed goes from name to number when setting, getRegistryValue from
// number to name when printing. A type added here can be set at once, but its data is then treated
// as a string unless setRegistryValue gets a case for it.
const Type types[] = {{"REG_SZ", REG_SZ}, {"REG_EXPAND_SZ", REG_EXPAND_SZ}, {"REG_MULTI_SZ", REG_MULTI_SZ},
                      {"REG_DWORD", REG_DWORD}};

DWORD typeNamed(const std::string& name) {
    for (const Type& t : types)
        if (name == t.name) return t.type;
    throw std::invalid_argument("a type of REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ or REG_DWORD, not: " + name);
}

}  // namespace

void getRegistryValue(const Args& args) {
    Options options(args, {"key", "key-hex", "name", "name-hex"}, {});
    const KeyName name = keyName(options);
    const std::string value = options.bytes("name").value_or("");
    HKEY opened = nullptr;
    LONG result = RegOpenKeyExA(name.root, name.path.c_str(), 0, KEY_QUERY_VALUE, &opened);
    if (result == ERROR_FILE_NOT_FOUND) return;  // no key, no value: nothing printed
    check(result, "RegOpenKeyExA");
    const Key key(opened);
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call only reports the type and the size in bytes; the second call below
    // fills a buffer of that size.
    result = RegQueryValueExA(key.get(), value.c_str(), nullptr, &type, nullptr, &size);
    // The key exists but the value does not, which is as silent as a missing key.
    if (result == ERROR_FILE_NOT_FOUND) return;
    check(result, "RegQueryValueExA");
    std::string data(size, '\0');
    result = RegQueryValueExA(key.get(), value.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
    check(result, "RegQueryValueExA");
    // The second call stores the count of bytes it really wrote in size, so the buffer is cut to
    // that.
    data.resize(size);
    Record record("value");
    const char* typeName = nullptr;
    for (const Type& t : types)
        if (t.type == type) typeName = t.name;
    // A type outside the table, such as REG_BINARY, is printed by its number with all its bytes,
    // trailing NULs included, since these may be data.
    if (!typeName) {
        record.number("type", static_cast<long>(type)).text("data", data).print();
        return;
    }
    record.word("type", typeName);
    // The size is tested as well because the registry does not force a REG_DWORD to have four
    // bytes; one of another length is printed as text.
    if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, data.data(), sizeof number);
        record.number("data", static_cast<long>(number));
    } else {
        // Strings without their ending NUL, as they were set.
        while (!data.empty() && data.back() == '\0') data.pop_back();
        record.text("data", data);
    }
    record.print();
}

void setRegistryValue(const Args& args) {
    Options options(args, {"key", "key-hex", "name", "name-hex", "type", "data", "data-hex"}, {});
    const KeyName name = keyName(options);
    const std::string value = options.bytes("name").value_or("");
    const DWORD type = typeNamed(options.value("type").value_or("REG_SZ"));
    std::string data = options.bytes("data").value_or("");
    if (type == REG_DWORD) {
        const DWORD number = static_cast<DWORD>(parseNumber(data));
        // The string now carries the number's four bytes in memory order, so both kinds of data go
        // through the same RegSetValueExA call.
        data.assign(reinterpret_cast<const char*>(&number), sizeof number);
    } else {
        // Strings end in a NUL; a multi-string's (parted by NULs) in two.
        data += '\0';
        // For example, --data a%00b is unescaped to three bytes and stored as five: 'a', NUL, 'b',
        // NUL, NUL.
        if (type == REG_MULTI_SZ) data += '\0';
    }
    HKEY created = nullptr;
    // Opens the key if it exists and otherwise creates it, with any missing keys along the path.
    check(RegCreateKeyExA(name.root, name.path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr),
          "RegCreateKeyExA");
    const Key key(created);
    check(RegSetValueExA(key.get(), value.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                         static_cast<DWORD>(data.size())),
          "RegSetValueExA");
    Record("done").word("action", "reg-set").print();
}

namespace {

// The key and every key below it.
LONG deleteTree(HKEY root, const std::string& path) {
    HKEY opened = nullptr;
    LONG result = RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | KEY_WRITE, &opened);
    if (result != ERROR_SUCCESS) return result;
    {
        // This block closes the handle before the key itself is deleted below.
        const Key key(opened);
        // A key name has at most 255 characters, so it fits with its NUL.
        char child[256];
        for (;;) {
            // Set again on each pass, because the call overwrites it with the length of the name
            // it found.
            DWORD length = sizeof child;
            // The index stays 0 because each pass deletes the subkey it found and the rest move
            // up. With subkeys A and B, the passes find A, then B, then ERROR_NO_MORE_ITEMS.
            // Counting upwards would skip keys.
            result = RegEnumKeyExA(key.get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr);
            if (result == ERROR_NO_MORE_ITEMS) break;
            if (result != ERROR_SUCCESS) return result;
            result = deleteTree(root, path + "\\" + child);
            // Stopping here also keeps the loop finite: a subkey that could not be deleted would
            // be found at index 0 again and again.
            if (result != ERROR_SUCCESS) return result;
        }
    }
    // RegDeleteKeyA refuses a key that still has subkeys, which is why the children go first.
    return RegDeleteKeyA(root, path.c_str());
}

}  // namespace

void deleteRegistryEntry(const Args& args) {
    Options options(args, {"key", "key-hex", "name", "name-hex"}, {});
    const KeyName name = keyName(options);
    // Tested before anything is opened, as deleteTree with an empty path would open the root
    // itself and start emptying it.
    if (name.path.empty()) throw std::invalid_argument("will not delete a whole root");
    // With --name or --name-hex only that value goes and the key stays; without them the key goes
    // with its whole subtree. Unlike reading, deleting something that is not there throws.
    if (const std::optional<std::string> value = options.bytes("name")) {
        HKEY opened = nullptr;
        check(RegOpenKeyExA(name.root, name.path.c_str(), 0, KEY_SET_VALUE, &opened), "RegOpenKeyExA");
        const Key key(opened);
        check(RegDeleteValueA(key.get(), value->c_str()), "RegDeleteValueA");
    } else {
        check(deleteTree(name.root, name.path), "RegDeleteKeyA");
    }
    Record("done").word("action", "reg-delete").print();
}

}  // namespace robot
