/*
 * Changes the Wine registry by sending commands to the robot, and undoes the changes when a scope
 * ends. Both scope classes write in their constructor and restore in their destructor: one deletes
 * its whole key, the other puts back the value it read beforehand. A failed write is recorded as a
 * test failure and also kept for `ok()`.
 */
#include "support/wine_registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/robot.h"

namespace orv::test {

namespace {

const char kUserEnvironment[] = "HKCU\\Environment";

// The command, then option names and their texts; an option with an empty
// text is left out (the robot takes it as empty: a command word never is).
Robot::Result registryCommand(const std::vector<std::string>& words) {
    // The command word goes first and unescaped; from index 1 on, the words are taken in pairs.
    // With an empty name, {"reg-get", "--key", K, "--name", ""} sends just the command and the
    // key.
    std::vector<std::string> args = {words.front()};
    for (std::size_t i = 1; i + 1 < words.size(); i += 2) {
        if (words[i + 1].empty()) continue;
        args.push_back(words[i]);
        args.push_back(escapeBytes(words[i + 1]));
    }
    return Robot().run(args);
}

// The type and data of the value, when it exists.
std::optional<std::pair<std::string, std::string>> registryValue(const std::string& key, const std::string& name) {
    const Robot::Result result = registryCommand({"reg-get", "--key", key, "--name", name});
    if (result.exitCode != 0) return std::nullopt;
    std::string type;
    std::string data;
    bool found = false;
    std::size_t at = 0;
    while (at < result.out.size()) {
        std::size_t end = result.out.find('\n', at);
        if (end == std::string::npos) end = result.out.size();
        const std::string line = result.out.substr(at, end - at);
        at = end + 1;
        // Other lines of the reply are skipped; should several start with "value ", the later
        // fields replace the earlier ones.
        if (line.rfind("value ", 0) != 0) continue;
        // Starts at 6, just past "value ". Fields end at a space, so "value type=REG_SZ data=abc"
        // gives the type REG_SZ and the data "abc", in whichever order they come.
        for (std::size_t start = 6; start < line.size();) {
            std::size_t space = line.find(' ', start);
            if (space == std::string::npos) space = line.size();
            const std::string field = line.substr(start, space - start);
            if (field.rfind("type=", 0) == 0) type = field.substr(5);
            if (field.rfind("data=", 0) == 0) data = unescapeBytes(field.substr(5));
            start = space + 1;
        }
        found = true;
    }
    if (!found) return std::nullopt;
    return std::make_pair(type, data);
}

}  // namespace

bool setWineRegistryValue(const std::string& key, const std::string& name, const std::string& data,
                          const std::string& type) {
    const Robot::Result result =
        registryCommand({"reg-set", "--key", key, "--name", name, "--data", data, "--type", type});
    const bool ok = result.exitCode == 0;
    if (!ok) ADD_FAILURE() << "robot reg-set " << key << " " << name << ": " << result.err;
    return ok;
}

bool deleteWineRegistryKey(const std::string& key) {
    return registryCommand({"reg-delete", "--key", key}).exitCode == 0;
}

ScopedWineAppVersion::ScopedWineAppVersion(const std::string& exeName, const std::string& version)
    : key_("HKCU\\Software\\Wine\\AppDefaults\\" + exeName), ok_(setWineRegistryValue(key_, "Version", version)) {}

ScopedWineAppVersion::~ScopedWineAppVersion() { deleteWineRegistryKey(key_); }

// Members are initialized in the order the class declares them, so the old value is read before
// the new one is written. The other way round, the destructor would put back the new value.
ScopedWineUserEnvironment::ScopedWineUserEnvironment(const std::string& name, const std::string& value)
    : name_(name), old_(registryValue(kUserEnvironment, name)), ok_(setWineRegistryValue(kUserEnvironment, name, value)) {}

ScopedWineUserEnvironment::~ScopedWineUserEnvironment() {
    if (old_) {
        // The pair holds the type first, while the call takes the data first.
        setWineRegistryValue(kUserEnvironment, name_, old_->second, old_->first);
    } else {
        // The value did not exist before, so it is removed again. Passing the name matters: the
        // same command without it deletes the whole key.
        registryCommand({"reg-delete", "--key", kUserEnvironment, "--name", name_});
    }
}

}  // namespace orv::test
