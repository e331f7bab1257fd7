// The update package a Windows build made, as that build wrote it from its
// description (generated/orv_package.h and orv_package_models.h): what the
// tests of that build expect to see, whatever the package.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::test {

struct PackageModel {
    std::string name;  // Windows-1252
    int code = 0;  // a 32-bit whole number, as the build reads it
};

struct BuiltPackage {
    std::string buildDir;
    std::string exe;      // the program's name, without .exe
    std::string exeFile;  // with it
    std::string title;
    std::string caption;
    std::string heading;
    std::string leftover;
    std::string logName;  // the run log's file name in %TEMP%
    std::vector<PackageModel> models;  // in the order of the run

    // The program as the build made it.
    std::string program() const { return buildDir + "/app/" + exeFile; }
};

// The run's two statements of a model, as the program sends them and its log
// shows them.
std::string deleteStatement(const PackageModel& model);
std::string insertStatement(const PackageModel& model);

// The package of the Windows build in `buildDir`; throws std::runtime_error
// naming what is missing (no build there, a build of no package) and how to
// make it.
BuiltPackage ReadBuiltPackage(const std::string& buildDir);
// The same for a test: ASSERT_TRUE(readBuiltPackage(dir, package)).
::testing::AssertionResult readBuiltPackage(const std::string& buildDir, BuiltPackage& package);

// How to configure and build the Windows build in `buildDir`: the preset's
// commands for the default package's folder and the sample's, else those of
// a package in a folder of its own (build/windows-<name> for
// packages/<name>.txt).
std::string windowsBuildCommand(const std::string& buildDir);

}  // namespace orv::test
