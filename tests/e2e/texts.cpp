#include "e2e/texts.h"

#include <stdexcept>

#include "support/wine_process.h"

namespace orv::e2e {

namespace {

struct Read {
    test::BuiltPackage package;
    std::string fault;
};

// Never throws: the texts are read before main, where a throw would end
// the test program, even its listing of the tests.
Read read(const std::string& buildDir) {
    Read read;
    try {
        read.package = test::ReadBuiltPackage(buildDir);
    } catch (const std::exception& e) {
        read.fault = e.what();
    }
    return read;
}

const Read& tested() {
    static const Read package = read(test::windowsBuildDir());
    return package;
}

}  // namespace

const test::BuiltPackage& testedPackage() { return tested().package; }

const std::string& testedPackageFault() { return tested().fault; }

// The exe's file name without its extension, all but its first letter in
// lower case (the name holds only ASCII letters, digits, _ - and .).
const std::string& testedDefaultTitle() {
    static const std::string title = [] {
        std::string name = testedPackage().exe;
        for (std::size_t i = 1; i < name.size(); ++i)
            if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
        return name;
    }();
    return title;
}

const std::string& testedFirstInsert() {
    const std::vector<test::PackageModel>& models = testedPackage().models;
    static const std::string insert = models.empty() ? std::string() : test::insertStatement(models.front());
    return insert;
}

const test::BuiltPackage& samplePackage() {
    static const Read package = read(test::sampleWindowsBuildDir());
    return package.package;
}

}  // namespace orv::e2e
