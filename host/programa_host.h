#pragma once
// What the stand-in host's programs share: the options that make a run
// scriptable (data folder, language, company, user, answering and printing
// message boxes, quitting after a while) with their checks, the observer that
// prints and answers what the windows show, and the session the host writes
// on its connection before it hands the connection to the plug-in.
#include "host/routines.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QObject>
#include <QScopeGuard>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QCoreApplication;
class QWidget;
struct sqlite3;

namespace host {

// A usage error: the option and the value it refused. The programs end with
// status 2 on it.
class OpcaoInvalida : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void recusaOpcao(const QString& opcao, const QString& valor, const QString& esperado);

// Names the running program (its messages begin with that name) and shows
// the host's name on its windows.
void nomeiaPrograma(const QString& nome);
// Writes "<program>: <texto>" on the standard error.
void relataErro(const QString& texto);
// Reports the exception in flight (call it from a catch block) and returns the
// program's exit status for it: 2 for a usage error, 1 for any other failure.
int relataFalhaAtual();

// The options of every host program, as read and checked.
struct OpcoesSessao {
    QString pasta;
    int idioma = 1;
    long long empresa = 1;
    bool empresaDada = false;
    QString usuario;
    bool usuarioDado = false;
    QString resposta; // "yes", "no" or empty
    bool imprimir = false;
    int sairApos = -1;
    // Only check the options against the data folder, then end.
    bool soConfere = false;
};

// Adds the help option and the shared options to a program's parser and
// reads them back. Adding them needs no application object: what depends on
// the program's folder is taken when they are read.
class OpcoesComuns {
public:
    explicit OpcoesComuns(QCommandLineParser& cli);
    // Checks each value (OpcaoInvalida names the one refused) and refuses
    // positional arguments.
    OpcoesSessao le(const QCommandLineParser& cli) const;
    // Whether the parsed command line asks only for the usage text (--help)
    // or for a check of the options (--check-options): neither opens a window.
    bool dispensaTela(const QCommandLineParser& cli) const;

private:
    QCommandLineOption m_ajuda;
    QCommandLineOption m_data;
    QCommandLineOption m_idioma;
    QCommandLineOption m_empresa;
    QCommandLineOption m_usuario;
    QCommandLineOption m_resposta;
    QCommandLineOption m_imprimir;
    QCommandLineOption m_sairApos;
    QCommandLineOption m_confere;
};

// The id of a user of the host database, if there is one by that login.
std::optional<long long> codigoUsuario(sqlite3* db, const QString& login);
bool empresaExiste(sqlite3* db, long long codigo);
// Refuses a company or a user given on the command line that the host
// database does not have.
void confereNoBanco(sqlite3* db, const OpcoesSessao& o);

// Prints window titles and message texts, and answers message boxes, so that a
// run can be scripted without anyone at the screen.
class Observador : public QObject {
public:
    bool imprimir = false;
    QString resposta; // "yes", "no" or empty

    // Closes every window on screen, modal ones included.
    void fechaJanelas() const;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void relata(QWidget* w);
    void imprime(const char* tipo, const QString& texto) const;

    QList<QObject*> m_entregando; // windows whose show event we are delivering
};

// A run as the options script it: Qt's texts in the host language, the
// observer on the application, and every window closed after --quit-after.
class Roteiro {
public:
    Roteiro(QCoreApplication& app, const OpcoesSessao& o);
    ~Roteiro();
    Roteiro(const Roteiro&) = delete;
    Roteiro& operator=(const Roteiro&) = delete;

private:
    QCoreApplication& m_app;
    Observador m_observador;
};

// Starts a host program's application object and runs `roda` on it. The
// usage text and the check of the options open no window, so a command line
// that asks only for them (`dispensaTela`, decided before any application
// object exists) runs under a QCoreApplication, which needs no display: from
// a console, a script or a container. Every other run gets the QApplication
// its windows need, which connects to the display; a command line the parser
// refuses gets it too and is refused by the run, as before.
int iniciaPrograma(int& argc, char** argv, bool dispensaTela, const std::function<int(QCoreApplication&)>& roda);

// Whether a program's command line asks only for what needs no display.
// `Linha` holds the program's parser (`cli`) and the shared options on it
// (`comuns`), with the program's own options added.
template <class Linha>
bool dispensaTela(int argc, char** argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    Linha linha;
    return linha.cli.parse(argumentos) && linha.comuns.dispensaTela(linha.cli);
}

// The frame of a host program's run: reads its options with `le` (a usage
// error ends the run before anything starts), opens the host database of
// their data folder, checks the options against it with `confere` (a value it
// refuses ends the run there), scripts the run as the options say and runs
// `corpo` on the database; the database is closed afterwards, whatever
// happened. With --check-options the run ends after the check, having opened
// no window. `Opcoes` holds the shared options as `sessao`. Returns `corpo`'s
// status (0 after a check only), or the status of the failure that ended the
// run (reported on the standard error).
template <class Opcoes, class Le, class Confere, class Corpo>
int executaPrograma(QCoreApplication& app, Le&& le, Confere&& confere, Corpo&& corpo)
{
    Opcoes opcoes;
    try {
        opcoes = le();
    } catch (...) {
        return relataFalhaAtual();
    }
    sqlite3* db = nullptr;
    const auto fecha = qScopeGuard([&db] {
        if (db)
            closeHostDatabase(db);
    });
    try {
        db = openHostDatabase(opcoes.sessao.pasta);
        confere(db, opcoes);
        if (opcoes.sessao.soConfere)
            return 0;
        const Roteiro roteiro(app, opcoes.sessao);
        return corpo(db, opcoes);
    } catch (...) {
        return relataFalhaAtual();
    }
}

// The host's session on its connection: the connection's user, company and
// server-clock offset, and the "*BDE*" parameter rows the plug-in's DBSync
// reads.
void abreSessao(sqlite3* db, const OpcoesSessao& o, long long offsetSegundos = 0);

} // namespace host
