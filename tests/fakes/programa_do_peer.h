#pragma once
// What the demo's peer programs share: their command line (--data DIR, which
// they all require, --port N and --watch-pid PID beside each program's own
// options), the line that says where the peer answers, and the wait for the
// end, with any failure said on stderr under the program's name; and their
// use of the demo's database.
//
//   fakes::ProgramaDoPeer programa("roteirizacao-peer-x", QStringLiteral("Loopback X of the demo."));
//   if (!programa.le(app, {programa.dados, programa.porta, programa.vigia}))
//       return 2;
//   return programa.executa([&] {
//       fakes::XFake x(programa.portaPedida());
//       if (!programa.escuta(x.porta()))
//           return 1;
//       programa.anuncia(QStringLiteral("X on %1").arg(x.url()));
//       programa.espera();
//       return 0;
//   });
#include "fakes/fim_do_peer.h"
#include "host/routines.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdio>
#include <exception>
#include <optional>

namespace fakes {

class ProgramaDoPeer {
public:
    ProgramaDoPeer(const char* nome, const QString& descricao) : m_nome(nome), m_descricao(descricao) {}

    const QCommandLineOption dados{QStringLiteral("data"), QStringLiteral("Host data folder."), QStringLiteral("DIR")};
    const QCommandLineOption porta{QStringLiteral("port"), QStringLiteral("Port (0: a free one)."), QStringLiteral("N"),
                                   QStringLiteral("0")};
    const QCommandLineOption vigia{QStringLiteral("watch-pid"), QStringLiteral("End when this process ends."),
                                   QStringLiteral("PID")};
    QCommandLineParser cli;

    // Reads the command line with these options, listed in this order; false,
    // after saying so, when the data folder is missing.
    bool le(const QCoreApplication& app, const QList<QCommandLineOption>& opcoes)
    {
        cli.setApplicationDescription(m_descricao);
        cli.addHelpOption();
        cli.addOptions(opcoes);
        cli.process(app);
        if (!cli.isSet(dados)) {
            std::fprintf(stderr, "--data DIR is required\n");
            return false;
        }
        return true;
    }

    QString pasta() const { return cli.value(dados); }
    int portaPedida() const { return cli.value(porta).toInt(); }

    // Runs the peer: the stop signals are blocked before `serve` starts any
    // server thread; an exception it raises is said and ends with 1.
    template <class Serve>
    int executa(Serve&& serve)
    {
        m_fim.emplace();
        try {
            return serve();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", m_nome, e.what());
            return 1;
        }
    }

    // False, after saying so, when the peer got no port to listen on.
    bool escuta(int portaObtida) const
    {
        if (portaObtida > 0)
            return true;
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%s\n", m_nome, qPrintable(cli.value(porta)));
        return false;
    }

    // The line on stdout that tells where the peer answers.
    void anuncia(const QString& texto) const
    {
        std::printf("%s: %s\n", m_nome, qPrintable(texto));
        std::fflush(stdout);
    }

    // Until interrupted, or until the watched process (the demo's host) is gone.
    void espera() const
    {
        m_fim->espera(cli.isSet(vigia) ? static_cast<pid_t>(cli.value(vigia).toLongLong()) : 0);
    }

private:
    const char* m_nome;
    QString m_descricao;
    std::optional<FimDoPeer> m_fim;
};

// Runs `usa` on the host's database in `pasta` (the demo's), closed again
// whatever `usa` does.
template <class Usa>
decltype(auto) noBancoDoHost(const QString& pasta, Usa&& usa)
{
    struct Fecha {
        sqlite3* db;
        ~Fecha() { host::closeHostDatabase(db); }
    } const fecha{host::openHostDatabase(pasta)};
    return usa(fecha.db);
}

} // namespace fakes
