// Every word of the run log.
#include "runlog/run_log.h"

#include "platform/os/error.h"
#include "platform/os/executable.h"
#include "platform/os/system_version.h"
#include "platform/sql/access_layer_settings.h"
#include "platform/sql/sql_facts.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orv::runlog {

namespace {

// What an item holding a secret shows instead of its value.
constexpr char kOmitted[] = "(omitido: contém um dado sigiloso)";

// Empty when the system gives no whole path (executable.h).
std::string programPath() {
    try {
        return executablePath();
    } catch (const Error&) {
        return {};
    }
}

void noteSystem() {
    using Family = SystemVersion::Family;
    const SystemVersion v = ReadSystemVersion();
    switch (v.family) {
    case Family::Unknown:
        Note("Windows", {"desconhecido (erro ", Number(static_cast<long>(v.error)), ")"});
        return;
    case Family::NotWindows:
        if (v.text[0]) Note("Windows", {"nenhum (", v.text, ")"});
        else Note("Windows", "nenhum");
        return;
    default:
        break;
    }
    const char* family = v.family == Family::WindowsNT ? "NT " : v.family == Family::Windows95 ? "95 " : "plataforma ? ";
    Note("Windows", {family, Number(static_cast<long>(v.major)), ".", Number(static_cast<long>(v.minor)), ".",
                     Number(static_cast<long>(v.build)), v.text[0] ? " " : "", v.text});
}

// Where one of the access layer's files is, and who named it.
void noteFile(std::string_view label, const SqlFact& fact) noexcept {
    if (fact.flag) Note(label, {fact.text, " (indicado em HKCU\\", kAccessLayerSettingsKey, ")"});
    else Note(label, fact.text);
}

void noteSqlFact(const SqlFact& fact) noexcept {
    using Kind = SqlFact::Kind;
    switch (fact.kind) {
    case Kind::DefinitionsFile:
        noteFile("Definições", fact);
        break;
    case Kind::DriversFile:
        noteFile("Registro de drivers", fact);
        break;
    case Kind::Driver:
        Note("Driver", fact.text);
        break;
    case Kind::OwnDriver:
        Note("Biblioteca do driver", {fact.text, " (", fact.detail, ")"});
        break;
    case Kind::BuiltInDriver:
        Note("Biblioteca do driver", {"embutida no programa (", fact.detail, "): ", fact.text,
                                      fact.flag ? " não é o driver deste programa" : " não existe"});
        break;
    case Kind::ClientLibrary:
        Note("Biblioteca cliente", fact.text);
        break;
    case Kind::Database:
        Note("Banco de dados", fact.text);
        break;
    case Kind::Secret:
        Conceal(fact.text);
        break;
    case Kind::Server:
        Note("Servidor", fact.text.empty() ? std::string_view("versão não informada") : fact.text);
        break;
    case Kind::Started:
        Note("Transação", "iniciada");
        break;
    case Kind::NotStarted:
        Note("Transação", {"não iniciada: ", fact.detail});
        break;
    case Kind::Committed:
        Note("Transação", "confirmada (commit)");
        break;
    case Kind::NotCommitted:
        Note("Transação", {"commit falhou: ", fact.detail});
        break;
    case Kind::RolledBack:
        Note("Transação", "desfeita (rollback)");
        break;
    case Kind::NotRolledBack:
        Note("Transação", {"rollback falhou: ", fact.detail});
        break;
    case Kind::Executed:
        Note("Comando", {fact.text, " => ", Number(fact.number), " linha(s)"});
        break;
    case Kind::NotExecuted:
        Note("Comando", {fact.text, " => falhou: ", fact.detail});
        break;
    case Kind::WaitBoundByServer:
        Note("Espera por bloqueios", {"até ", Number(fact.number), " s (lock time-out do servidor)"});
        break;
    case Kind::WaitBoundByRetries:
        Note("Espera por bloqueios", {"sem esperar; a transação é tentada de novo por até ", Number(fact.number),
                                      " s (o servidor não tem lock time-out)"});
        break;
    case Kind::NoWait:
        Note("Espera por bloqueios", "nenhuma");
        break;
    case Kind::UnboundedWait:
        Note("Espera por bloqueios", "sem limite");
        break;
    case Kind::TriedAgain:
        Note("Transação", {"tentada de novo (", Number(fact.number), "ª vez): outra tinha um bloqueio"});
        break;
    }
}

}  // namespace

void AppendHeader(std::string& block, const Timestamp& time, unsigned long processId) {
    std::string about = "processo ";
    about += Number(static_cast<long>(processId));
    AppendBlockHeader(block, time, about);
}

void Start(const char* logName, const char* version) noexcept {
    try {
        std::string header;
        AppendHeader(header, LocalTime(), ProcessId());
        OpenRecord(logName, std::move(header));
        Note("Versão", version);
        Note("Programa", programPath());
        noteSystem();
    } catch (...) {
        // Without memory there is no log; the run goes on.
    }
    ListenToSql(noteSqlFact);
}

int Finish(int exitCode) noexcept {
    CloseRecord("Código de saída", Number(exitCode), kOmitted);
    return exitCode;
}

void FinishAbnormally() noexcept {
    Note("Erro", "término anormal do programa");
    Finish(3);  // the exit code abort() gives
}

#ifdef _WIN32
void NoteGuard(bool made, unsigned long wait) noexcept {
    const char* outcome = "não verificada: segue como a única cópia";
    if (!made) outcome = "não criada: segue como a única cópia";
    else if (wait == WAIT_OBJECT_0) outcome = "obtida";
    else if (wait == WAIT_ABANDONED) outcome = "obtida (abandonada por uma cópia que terminou)";
    else if (wait == WAIT_TIMEOUT) outcome = "em uso: outra cópia em execução";
    Note("Trava OneCopyMutex", outcome);
}
#endif

void NoteConnectionOpened() noexcept { Note("Conexão", "aberta"); }

void NoteConnectionNotOpened(const std::exception& reason) noexcept {
    Note("Conexão", {"não aberta: ", reason.what()});
}

void NoteFailure(const std::exception& reason) noexcept { Note("Erro", reason.what()); }

void NoteUnknownFailure() noexcept { Note("Erro", "exceção desconhecida"); }

void NoteLeftovers(std::string_view name, long ended, long found) noexcept {
    Note("Processos encerrados", {name, ": ", Number(ended), " de ", Number(found), " encontrado(s)"});
}

void NoteLeftoversUnchecked(std::string_view name, const std::exception& reason) noexcept {
    Note("Processos encerrados", {name, ": não verificados: ", reason.what()});
}

}  // namespace orv::runlog
