// Every word of the run log.
#include "runlog/run_log.h"

#include "platform/os/error.h"
#include "platform/os/executable.h"
#include "platform/os/system_version.h"
#include "platform/sql/access_layer_settings.h"
#include "platform/sql/database_error.h"
#include "platform/sql/sql_facts.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orv::runlog {

namespace {

using namespace std::string_view_literals;

// What a text from outside holding a secret shows instead.
constexpr char kOmitted[] = "(omitido: contém um dado sigiloso)";

// A call the server did not answer within its bound, and what became of the run.
constexpr char kNoAnswer[] = "sem resposta do servidor em ";
constexpr char kRunGivenUp[] =
    " s: execução abandonada; o servidor desfaz a transação quando perceber que a conexão caiu";

// "label: " `lead` `more` and a failure's text `why`, whose last `outside`
// bytes come from outside, the program's own words before them.
void noteFailure(std::string_view label, std::string_view lead, std::string_view more, std::string_view why,
                 std::size_t outside) noexcept {
    const std::size_t own = why.size() - outside;
    Note(label, {lead, more, std::string_view(why.data(), own)}, Outside{{why.data() + own, outside}});
}

// In the facts passed here, number is not a row or retry count but the length of the outside text
// that ends detail.
void noteFailure(std::string_view label, std::string_view lead, const SqlFact& fact) noexcept {
    noteFailure(label, lead, {}, fact.detail, static_cast<std::size_t>(fact.number));
}

// Empty when the system gives no whole path (executable.h).
std::string programPath() {
    // Caught here so that Start only gets an empty path and still goes on to noteSystem; an Error
    // escaping would reach its catch-all and skip that.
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
        Note("Windows"sv, {"desconhecido (erro "sv, Number(static_cast<long>(v.error)), ")"sv});
        return;
    case Family::NotWindows:
        if (v.text[0]) Note("Windows"sv, {"nenhum ("sv, v.text, ")"sv});
        else Note("Windows"sv, "nenhum"sv);
        return;
    default:
        break;
    }
    // A family other than these two still gets its numbers, behind a question mark.
    const std::string_view family = v.family == Family::WindowsNT ? "NT "sv : v.family == Family::Windows95 ? "95 "sv : "plataforma ? "sv;
    // Version 5.1, build 2600, with the text "Service Pack 3" reads "NT 5.1.2600 Service Pack 3";
    // without a text the space goes too. The Number temporaries live until the full expression
    // ends, so they outlast the call.
    Note("Windows"sv, {family, Number(static_cast<long>(v.major)), "."sv, Number(static_cast<long>(v.minor)), "."sv,
                     Number(static_cast<long>(v.build)), v.text[0] ? " "sv : ""sv, v.text});
}

// Where one of the access layer's files is, and who named it.
void noteFile(std::string_view label, const SqlFact& fact) noexcept {
    if (fact.flag) Note(label, {Name(fact.text), " (indicado em HKCU\\"sv, kAccessLayerSettingsKey, ")"sv});
    else Note(label, {Name(fact.text)});
}

// The facts worded as "label: before", then the fact's text (a path of a
// file or folder: Name), its number or nothing, then "after".
struct Wording {
    SqlFact::Kind kind;
    enum : unsigned char { Nothing, Text, Name, Count } middle;
    const char* label;
    const char* before;
    const char* after;
};

const Wording kWordings[] = {
    {SqlFact::Kind::Driver, Wording::Text, "Driver", "", ""},
    {SqlFact::Kind::ClientLibrary, Wording::Name, "Biblioteca cliente", "", ""},
    {SqlFact::Kind::Database, Wording::Name, "Banco de dados", "", ""},
    {SqlFact::Kind::Started, Wording::Nothing, "Transação", "iniciada", ""},
    {SqlFact::Kind::Committed, Wording::Nothing, "Transação", "confirmada (commit)", ""},
    {SqlFact::Kind::RolledBack, Wording::Nothing, "Transação", "desfeita (rollback)", ""},
    {SqlFact::Kind::TriedAgain, Wording::Count, "Transação", "tentada de novo (", "ª vez): outra tinha um bloqueio"},
    {SqlFact::Kind::WaitBoundByServer, Wording::Count, "Espera por bloqueios", "até ", " s (lock time-out do servidor)"},
    {SqlFact::Kind::WaitBoundByRetries, Wording::Count, "Espera por bloqueios",
     "sem esperar; a transação é tentada de novo por até ", " s (o servidor não tem lock time-out)"},
    {SqlFact::Kind::NoWait, Wording::Nothing, "Espera por bloqueios", "nenhuma", ""},
    {SqlFact::Kind::UnboundedWait, Wording::Nothing, "Espera por bloqueios", "sem limite", ""},
};

void noteSqlFact(const SqlFact& fact) noexcept {
    using Kind = SqlFact::Kind;
    for (const Wording& w : kWordings) {
        if (w.kind != fact.kind) continue;
        const Number count(fact.number);
        const Part middle = w.middle == Wording::Name    ? Name(fact.text)
                            : w.middle == Wording::Text  ? Part(fact.text)
                            : w.middle == Wording::Count ? Part(count)
                                                         : Part(""sv);
        Note(w.label, {w.before, middle, w.after});
        return;
    }
    switch (fact.kind) {
    case Kind::DefinitionsFile:
        noteFile("Definições"sv, fact);
        break;
    case Kind::DriversFile:
        noteFile("Registro de drivers"sv, fact);
        break;
    case Kind::OwnDriver:
        Note("Biblioteca do driver"sv, {Name(fact.text), " ("sv, fact.detail, ")"sv});
        break;
    case Kind::BuiltInDriver:
        Note("Biblioteca do driver"sv, {"embutida no programa ("sv, fact.detail, "): "sv, Name(fact.text),
                                        fact.flag ? " não é o driver deste programa"sv : " não existe"sv});
        break;
    case Kind::Secret:
        Conceal(fact.text);
        break;
    case Kind::Server:
        Note("Servidor"sv, fact.text.empty() ? "versão não informada"sv : fact.text);
        break;
    case Kind::NotStarted:
        noteFailure("Transação"sv, "não iniciada: "sv, fact);
        break;
    case Kind::NotCommitted:
        noteFailure("Transação"sv, "commit falhou: "sv, fact);
        break;
    case Kind::NotRolledBack:
        noteFailure("Transação"sv, "rollback falhou: "sv, fact);
        break;
    case Kind::Executed:
        Note("Comando"sv, {fact.text, " => "sv, Number(fact.number), " linha(s)"sv});
        break;
    case Kind::NotExecuted:
        noteFailure("Comando"sv, fact.text, " => falhou: "sv, fact.detail, static_cast<std::size_t>(fact.number));
        break;
    case Kind::UnansweredStart:
        Note("Transação"sv, {"início "sv, kNoAnswer, Number(fact.number), kRunGivenUp});
        break;
    case Kind::UnansweredStatement:
        Note("Comando"sv, {fact.text, " => "sv, kNoAnswer, Number(fact.number), kRunGivenUp});
        break;
    case Kind::UnansweredRollback:
        Note("Transação"sv, {"rollback "sv, kNoAnswer, Number(fact.number), kRunGivenUp});
        break;
    case Kind::UnansweredCommit:
        Note("Transação"sv, {"commit "sv, kNoAnswer, Number(fact.number),
                             " s: execução abandonada; não se sabe se os modelos foram registrados, "
                             "e executar a atualização de novo é seguro"sv});
        break;
    case Kind::UnansweredDetach:
        Note("Conexão"sv, {"desconexão "sv, kNoAnswer, Number(fact.number), " s: abandonada"sv});
        break;
    default:
        break;  // worded above
    }
}

}  // namespace

// Appends to block rather than replacing it; process 1234 is introduced as "processo 1234".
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
        Note("Versão"sv, version);
        Note("Programa"sv, {Name(programPath())});
        noteSystem();
    } catch (...) {
        // Without memory there is no log; the run goes on.
    }
    ListenToSql(noteSqlFact);
}

// Hands the exit code back unchanged, so a caller can close the log and return the code in one
// statement.
int Finish(int exitCode) noexcept {
    CloseRecord("Código de saída"sv, Number(exitCode), kOmitted);
    return exitCode;
}

// Only writes the error line and closes the record; ending the process is left to the caller.
void FinishAbnormally() noexcept {
    Note("Erro"sv, "término anormal do programa"sv);
    Finish(3);  // the exit code abort() gives
}

#ifdef _WIN32
void NoteGuard(bool made, unsigned long wait) noexcept {
    // The default covers a wait result that none of the branches below knows, such as WAIT_FAILED.
    std::string_view outcome = "não verificada: segue como a única cópia"sv;
    // Tested first, because without a mutex the wait result means nothing.
    if (!made) outcome = "não criada: segue como a única cópia"sv;
    else if (wait == WAIT_OBJECT_0) outcome = "obtida"sv;
    else if (wait == WAIT_ABANDONED) outcome = "obtida (abandonada por uma cópia que terminou)"sv;
    else if (wait == WAIT_TIMEOUT) outcome = "em uso: outra cópia em execução"sv;
    Note("Trava OneCopyMutex"sv, outcome);
}
#endif

void NoteConnectionOpened() noexcept { Note("Conexão"sv, "aberta"sv); }

void NoteConnectionNotOpened(const std::exception& reason) noexcept {
    // The size is that of the outside text at the end of what(), which noteFailure uses to split
    // the message.
    noteFailure("Conexão"sv, "não aberta: "sv, {}, reason.what(), TextFromOutside(reason).size());
}

void NoteFailure(const std::exception& reason) noexcept {
    noteFailure("Erro"sv, {}, {}, reason.what(), TextFromOutside(reason).size());
}

void NoteUnknownFailure() noexcept { Note("Erro"sv, "exceção desconhecida"sv); }

void NoteSessionEnd(bool duringTheRun) noexcept {
    Note("Sessão do Windows"sv, duringTheRun ? "encerrada durante a execução, que foi interrompida; a transação "
                                               "fica a cargo do servidor, que a desfaz se não foi confirmada"sv
                                             : "encerrada; o programa terminou com ela"sv);
}

void NoteLeftovers(std::string_view name, long ended, long found) noexcept {
    Note("Processos encerrados"sv, {Name(name), ": "sv, Number(ended), " de "sv, Number(found), " encontrado(s)"sv});
}

void NoteLeftoversUnchecked(std::string_view name, const std::exception& reason) noexcept {
    Note("Processos encerrados"sv, {Name(name), ": não verificados: "sv, reason.what()});
}

}  // namespace orv::runlog
