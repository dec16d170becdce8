// A clerk of the host in a process of its own, for the tests of two users on
// one data folder. It opens the host database in the folder given, starts the
// library on it as the host does, prints "pronto", waits for a line on its
// standard input, then runs each operation of its command line in turn and
// prints one line for each:
//   roadnet:FILE     imports a Roadnet return of company 1: "roadnet RESULT | LAST MESSAGE"
//   sequencia:NAME   draws a value outside any unit, as the monitoring does:
//                    "sequencia VALUE" or "sequencia -1 | ERROR"
#include "host/routines.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/rotinas.h"
#include "platform/core/errors.h"
#include "routing/import/importa_roadnet.h"
#include "support/scripted_ui.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList argumentos = QApplication::arguments().mid(1);
    if (argumentos.isEmpty()) {
        std::fprintf(stderr, "uso: escriturario PASTA [roadnet:ARQUIVO | sequencia:NOME]...\n");
        return 2;
    }
    sqlite3* banco = host::openHostDatabase(argumentos.first());
    int status = 0;
    {
        rot::test::ScriptedUi ui;
        rot::InicializaBiblioteca();
        rot::DBSync(banco);
        std::printf("pronto\n");
        std::fflush(stdout);
        std::string linha;
        std::getline(std::cin, linha);

        for (const QString& operacao : argumentos.mid(1)) {
            const QString tipo = operacao.section(QLatin1Char(':'), 0, 0);
            const QString alvo = operacao.section(QLatin1Char(':'), 1);
            QString saida;
            if (tipo == QLatin1String("roadnet")) {
                ui.mensagens.clear();
                rot::ContextoImportacao c;
                c.codigoEmpresa = 1;
                const rot::ResultadoImportacao r = rot::importaRetornoRoadnet(c, alvo);
                saida = QStringLiteral("roadnet %1 | %2").arg(r.resultado).arg(ui.textos().value(ui.textos().size() - 1));
            } else if (tipo == QLatin1String("sequencia")) {
                try {
                    saida = QStringLiteral("sequencia %1").arg(rot::ProximoSequencial(alvo));
                } catch (const std::exception& e) {
                    saida = QStringLiteral("sequencia -1 | ") + rot::mensagemDe(e);
                }
            } else {
                saida = QStringLiteral("desconhecida %1").arg(operacao);
                status = 2;
            }
            std::printf("%s\n", qUtf8Printable(saida));
            std::fflush(stdout);
        }
        rot::LibExit();
    }
    host::closeHostDatabase(banco);
    return status;
}
