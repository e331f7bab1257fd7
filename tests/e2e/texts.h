// The texts the tests expect of the Windows build under test, as Windows-1252
// bytes: the package's, read from that build (test::windowsBuildDir(), its
// generated header) when the test program starts, and the product's, the
// same in every package.
#pragma once
#include <string>
#include <vector>

#include "support/built_package.h"

namespace orv::e2e {

// The package of the Windows build under test. When it cannot be read, its
// texts are empty and testedPackageFault() says why: E2eTest::SetUp fails
// with it before any test uses them.
const test::BuiltPackage& testedPackage();
const std::string& testedPackageFault();
// What the tests derive from it (see below).
const std::string& testedDefaultTitle();
const std::string& testedFirstInsert();

inline const std::string& kExeName = testedPackage().exeFile;
inline const std::string& kLeftoverName = testedPackage().leftover;
inline constexpr const char kGuardName[] = "OneCopyMutex";
// The run log, in %TEMP%.
inline const std::string& kLogName = testedPackage().logName;

inline constexpr const char kFormClass[] = "TForm1";
inline const std::string& kFormCaption = testedPackage().caption;
inline constexpr const char kApplicationClass[] = "TApplication";
inline const std::string& kTitle = testedPackage().title;
// What the title holds before the program sets it, for the exe's file name.
inline const std::string& kDefaultTitle = testedDefaultTitle();
inline constexpr const char kBoxCaption[] = "Dazir Orvandel";

inline const std::string& kHeading = testedPackage().heading;
inline constexpr const char kRunning[] = "Atualizando, aguarde...";
inline constexpr const char kDone[] = "Atualiza\xE7\xE3o conclu\xED" "da com \xEAxito !!!";
inline constexpr const char kDoneBox[] = "Atualiza\xE7\xE3o Conclu\xED" "da com \xEAxito    ";
inline constexpr const char kFailed[] = "Atualiza\xE7\xE3o N\xC3O conclu\xED" "da !!!";
inline constexpr const char kFailedBox[] = "ERRO - Atualiza\xE7\xE3o N\xC3O conclu\xED" "da !";
inline constexpr const char kAlreadyRunning[] = "   ***ATEN\xC7\xC3O***   Dazir Orvandel j\xE1 est\xE1 em Execu\xE7\xE3o !!!";
inline constexpr const char kDatabaseNotFound[] = "       ERRO - Banco de Dados N\xC3O LOCALIZADO !   ";

// The package's models, in the order of the run.
inline const std::vector<test::PackageModel>& kModels = testedPackage().models;
// The run's first INSERT, the statement that E2eTest::holdInserts() holds up.
inline const std::string& kFirstInsert = testedFirstInsert();

// The sample package's build (test::sampleWindowsBuildDir()): its own names
// and texts, read as the tested package's are.
const test::BuiltPackage& samplePackage();
namespace sample {
inline const std::string& kExeName = samplePackage().exeFile;
inline const std::string& kLeftoverName = samplePackage().leftover;
inline const std::string& kTitle = samplePackage().title;
inline const std::string& kFormCaption = samplePackage().caption;
inline const std::string& kHeading = samplePackage().heading;
}  // namespace sample

}  // namespace orv::e2e
