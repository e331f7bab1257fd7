// The program's own texts, as Windows-1252 bytes: those of the package the
// Windows build makes by default (packages/zedare-morza.txt) and the product's.
#pragma once

namespace orv::e2e {

inline constexpr const char kExeName[] = "Dazir_Orvandel_Zedare_Morza.exe";
inline constexpr const char kLeftoverName[] = "Dazir_Orvandel_Zedare_Morza.tmp";
inline constexpr const char kGuardName[] = "OneCopyMutex";
// The run log, in %TEMP%.
inline constexpr const char kLogName[] = "Dazir_Orvandel_Zedare_Morza.log";

inline constexpr const char kFormClass[] = "TForm1";
inline constexpr const char kFormCaption[] = "Dazir Orvandel - Zedare Morza";
inline constexpr const char kApplicationClass[] = "TApplication";
inline constexpr const char kTitle[] = "Atualiza Dazir Orvandel";
// What the title holds before the program sets it, for the exe's file name.
inline constexpr const char kDefaultTitle[] = "Dazir_orvandel_zedare_morza";
inline constexpr const char kBoxCaption[] = "Dazir Orvandel";

inline constexpr const char kHeading[] = "Instalando Zedare Morza, aguarde...";
inline constexpr const char kRunning[] = "Atualizando, aguarde...";
inline constexpr const char kDone[] = "Atualiza\xE7\xE3o conclu\xED" "da com \xEAxito !!!";
inline constexpr const char kDoneBox[] = "Atualiza\xE7\xE3o Conclu\xED" "da com \xEAxito    ";
inline constexpr const char kFailed[] = "Atualiza\xE7\xE3o N\xC3O conclu\xED" "da !!!";
inline constexpr const char kFailedBox[] = "ERRO - Atualiza\xE7\xE3o N\xC3O conclu\xED" "da !";
inline constexpr const char kAlreadyRunning[] = "   ***ATEN\xC7\xC3O***   Dazir Orvandel j\xE1 est\xE1 em Execu\xE7\xE3o !!!";
inline constexpr const char kDatabaseNotFound[] = "       ERRO - Banco de Dados N\xC3O LOCALIZADO !   ";

// The run's first INSERT, the statement that E2eTest::holdInserts() holds up.
inline constexpr const char kFirstInsert[] = "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)";
// The second and the third model's INSERTs, as the run hands them over.
inline constexpr const char kSecondInsert[] = "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA 584', 9)";
inline constexpr const char kThirdInsert[] = "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA KIRO', 15)";

// The sample package, packages/teska-lumen.txt: its own names and texts; the
// product's texts above are the same in every package.
namespace sample {
inline constexpr const char kExeName[] = "Dazir_Orvandel_Teska_Lumen.exe";
inline constexpr const char kLeftoverName[] = "Dazir_Orvandel_Teska_Lumen.tmp";
inline constexpr const char kTitle[] = "Atualiza\xE7\xE3o Teska L\xFAmen";
inline constexpr const char kFormCaption[] = "Dazir Orvandel - Teska L\xFAmen";
inline constexpr const char kHeading[] = "Instalando Teska L\xFAmen, aguarde...";
}  // namespace sample

}  // namespace orv::e2e
