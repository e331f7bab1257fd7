// An environment variable of this process for one scope; every program the
// test starts meanwhile inherits it.
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace orv::test {

// Sets (or, with nothing, unsets) the variable; puts back what it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::optional<std::string>& value) { apply(value); }

private:
    void apply(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }

    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace orv::test
