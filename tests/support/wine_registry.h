// The registry of the test's Wine prefix, set and read through the seat's
// robot (robot.exe reg-get, reg-set, reg-delete), as reg.exe would: what
// every program started from then on reads there.
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace orv::test {

// Sets the value (creating its key); `type` REG_SZ, REG_EXPAND_SZ,
// REG_MULTI_SZ (strings parted by NULs) or REG_DWORD (a number). Records a
// failure and returns false when it does not succeed.
bool setWineRegistryValue(const std::string& key, const std::string& name, const std::string& data,
                          const std::string& type = "REG_SZ");
// Deletes the key and all below it; false (without a failure) when it fails.
bool deleteWineRegistryKey(const std::string& key);

// Makes Wine report another Windows version to one program, by exe file name
// (HKCU\Software\Wine\AppDefaults\<exeName>\Version, e.g. "win95" for the 95
// family); the key is deleted at the end of the scope.
class ScopedWineAppVersion {
public:
    ScopedWineAppVersion(const std::string& exeName, const std::string& version);
    ~ScopedWineAppVersion();
    ScopedWineAppVersion(const ScopedWineAppVersion&) = delete;
    ScopedWineAppVersion& operator=(const ScopedWineAppVersion&) = delete;

    bool ok() const { return ok_; }

private:
    std::string key_;
    bool ok_;
};

// Sets a variable of the user's environment (HKCU\Environment) that every
// program started from now on sees (Wine takes TEMP, TMP and the like from
// there, not from the Unix environment); the value it had is put back at
// the end of the scope.
class ScopedWineUserEnvironment {
public:
    ScopedWineUserEnvironment(const std::string& name, const std::string& value);
    ~ScopedWineUserEnvironment();
    ScopedWineUserEnvironment(const ScopedWineUserEnvironment&) = delete;
    ScopedWineUserEnvironment& operator=(const ScopedWineUserEnvironment&) = delete;

    bool ok() const { return ok_; }

private:
    std::string name_;
    std::optional<std::pair<std::string, std::string>> old_;  // type and data
    bool ok_ = false;
};

}  // namespace orv::test
