/*
 * Rebuilds the description of an update package from the two headers a Windows build generated,
 * reading them as text, line by line, without compiling them. ReadBuiltPackage first checks for
 * the folder, its CMake cache and the headers, then reads the defines and the models and compares
 * the model count the two headers give. What it finds missing or malformed there becomes a
 * std::runtime_error, with the build command or the header's line number where that helps.
 * readBuiltPackage turns that exception into a failed assertion.
 */
#include "support/built_package.h"

#include <filesystem>
#include <map>
#include <regex>
#include <stdexcept>

#include "support/file_bytes.h"
#include "support/wine_process.h"

namespace orv::test {

namespace fs = std::filesystem;

namespace {

// Two spellings of one folder compare equal: links and ".." are resolved, and the end of the path
// need not exist yet.
bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code ignored;
    return fs::weakly_canonical(a, ignored) == fs::weakly_canonical(b, ignored);
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// The bytes of a C string literal's contents as cmake/Package.cmake writes
// them: printable ASCII, and octal escapes for every other byte.
std::string decodedLiteral(const std::string& text, const std::string& where) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // An octal escape takes at most three digits, as in C, so a digit after the third is plain
        // text. "\351" gives 3*64 + 5*8 + 1 = 233, a single byte.
        std::size_t digits = 0;
        int value = 0;
        while (digits < 3 && i + 1 + digits < text.size() && isOctal(text[i + 1 + digits]))
            value = value * 8 + (text[i + 1 + digits++] - '0');
        // Three octal digits reach 511, more than a byte holds. An escape such as \n has no octal
        // digit and is refused too.
        if (digits == 0 || value > 255) throw std::runtime_error(where + ": an escape that is no octal byte in " + text);
        bytes += static_cast<char>(value);
        // `i` now stands on the last digit; the loop's own step moves past it.
        i += digits;
    }
    return bytes;
}

// "..." at the start of `text` (after `at`): its decoded contents, and `at`
// moved past the closing quote.
std::string literalAt(const std::string& text, std::size_t& at, const std::string& where) {
    if (at >= text.size() || text[at] != '"') throw std::runtime_error(where + ": no string literal in " + text);
    const std::size_t begin = ++at;
    while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
    // A backslash at the very end moves `at` one past the size, hence >= and not ==.
    if (at >= text.size()) throw std::runtime_error(where + ": an unended string literal in " + text);
    return decodedLiteral(text.substr(begin, at++ - begin), where);
}

// The #define values of orv_package.h, by name (ORV_PACKAGE_ left off).
std::map<std::string, std::string> packageDefines(const std::string& header) {
    // The whole line must match, so guards, comments and other defines are passed over. A value
    // without quotes is kept as its plain text.
    static const std::regex define("#define ORV_PACKAGE_([A-Z_]+) (.*)");
    std::map<std::string, std::string> values;
    int number = 0;
    for (const std::string& line : readLines(header)) {
        ++number;
        std::smatch match;
        if (!std::regex_match(line, match, define)) continue;
        const std::string where = header + ":" + std::to_string(number);
        std::string value = match[2];
        if (!value.empty() && value.front() == '"') {
            std::size_t at = 0;
            value = literalAt(value, at, where);
            // `value` is already decoded here, so the length comes from the raw match: "A\351"
            // with its quotes is 7 characters long, though it decodes to 2 bytes.
            if (at != static_cast<std::size_t>(match[2].length())) throw std::runtime_error(where + ": more after the literal: " + line);
        }
        values[match[1]] = value;
    }
    return values;
}

// The models of orv_package_models.h: one MODEL("name", code) a line.
std::vector<PackageModel> packageModels(const std::string& header) {
    // What must follow the name: the code, the closing bracket and, in a continued macro, a space
    // and a backslash.
    static const std::regex code(", (-?[0-9]+)\\)( \\\\)?");
    std::vector<PackageModel> models;
    int number = 0;
    for (const std::string& line : readLines(header)) {
        ++number;
        const std::size_t start = line.find("MODEL(\"");
        // A #define line is never taken for a model, even when it contains the same text.
        if (start == std::string::npos || line.rfind("#define", 0) == 0) continue;
        const std::string where = header + ":" + std::to_string(number);
        // MODEL( is six characters long, which puts `at` on the opening quote that literalAt
        // expects.
        std::size_t at = start + 6;
        PackageModel model;
        model.name = literalAt(line, at, where);
        std::smatch match;
        const std::string rest = line.substr(at);
        if (!std::regex_match(rest, match, code)) throw std::runtime_error(where + ": no code after the name: " + line);
        model.code = std::stoi(match[1]);
        models.push_back(model);
    }
    return models;
}

}  // namespace

std::string deleteStatement(const PackageModel& model) {
    return "DELETE FROM MODELO WHERE EQUIP = '" + model.name + "'";
}

// A model REP MORZA with code 2 ends in VALUES ('REP MORZA', 2). The name's bytes go in as they
// were decoded.
std::string insertStatement(const PackageModel& model) {
    return "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('" + model.name + "', " + std::to_string(model.code) + ")";
}

std::string windowsBuildCommand(const std::string& buildDir) {
    for (const auto& [dir, preset] : {std::pair<std::string, const char*>{windowsBuildDir(), "windows"},
                                      std::pair<std::string, const char*>{sampleWindowsBuildDir(), "windows-sample"}})
        if (sameFolder(buildDir, dir))
            return std::string("cmake --preset ") + preset + " && cmake --build --preset " + preset;
    // For a folder of its own, the package recorded in the CMake cache comes first; the folder's
    // name is only the fallback. With nothing recorded, build/windows-abc gives packages/abc.txt,
    // and a name without the prefix is used whole.
    std::string package = cmakeCacheValue(buildDir, "ORV_PACKAGE");
    if (package.empty()) {
        std::string name = fs::path(buildDir).filename().string();
        if (name.rfind("windows-", 0) == 0) name = name.substr(8);
        package = "packages/" + name + ".txt";
    }
    return "cmake --preset windows -B " + buildDir + " -DORV_PACKAGE=" + package + " && cmake --build " + buildDir;
}

BuiltPackage ReadBuiltPackage(const std::string& buildDir) {
    // Made before the checks, so windowsBuildCommand also runs for a folder that does not exist.
    const std::string how = " (" + windowsBuildCommand(buildDir) + ")";
    if (!fs::is_directory(buildDir)) throw std::runtime_error("no Windows build in " + buildDir + ": no such folder" + how);
    if (!fs::exists(buildDir + "/CMakeCache.txt"))
        throw std::runtime_error("no Windows build in " + buildDir + ": the folder was never configured" + how);
    const std::string header = buildDir + "/generated/orv_package.h";
    const std::string modelsHeader = buildDir + "/generated/orv_package_models.h";
    for (const std::string& file : {header, modelsHeader})
        if (!fs::exists(file))
            throw std::runtime_error("the build in " + buildDir + " wrote no package: no " + file +
                                     " (a Windows build writes it when it is configured" + how + ")");

    const std::map<std::string, std::string> defines = packageDefines(header);
    // A define that is absent is an error rather than an empty text, so a test never compares
    // against a value the build did not write.
    const auto value = [&](const std::string& name) {
        const auto found = defines.find(name);
        if (found == defines.end()) throw std::runtime_error(header + ": no ORV_PACKAGE_" + name);
        return found->second;
    };
    BuiltPackage package;
    package.buildDir = buildDir;
    package.exe = value("EXE");
    package.exeFile = value("EXE_FILE");
    package.title = value("TITLE");
    package.caption = value("CAPTION");
    package.heading = value("HEADING");
    package.leftover = value("LEFTOVER");
    package.logName = package.exe + ".log";
    package.models = packageModels(modelsHeader);
    // Shows up model lines that packageModels passed over. The counts are compared as text, and a
    // package without models is refused even if the header counts 0.
    const std::string count = value("MODEL_COUNT");
    if (package.models.empty() || std::to_string(package.models.size()) != count)
        throw std::runtime_error(modelsHeader + ": " + std::to_string(package.models.size()) + " models read, " + header +
                                 " counts " + count);
    return package;
}

::testing::AssertionResult readBuiltPackage(const std::string& buildDir, BuiltPackage& package) {
    // On failure `package` keeps what it held, because the assignment comes after the read.
    try {
        package = ReadBuiltPackage(buildDir);
        return ::testing::AssertionSuccess();
    } catch (const std::runtime_error& e) {
        return ::testing::AssertionFailure() << e.what();
    }
}

}  // namespace orv::test
