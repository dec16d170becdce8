// The demo's loopback Ravex: points the demo's Ravex API at itself with
// credentials made up for this run, plans the orders it receives into routes
// on the Ravex company's vehicles, and serves until interrupted.
//
//   roteirizacao-peer-ravex --data DIR [--port N] [--watch-pid PID]
//
// With --watch-pid it also ends once that process is gone (the demo's host).
#include "fakes/ravex/ravex_fake.h"
#include "host/comando_sql.h"
#include "host/demo_ravex.h"
#include "fakes/programa_do_peer.h"
#include "host/routines.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <stdexcept>

namespace {

// The demo's Ravex company and its API.
constexpr int kEmpresaRavex = 4;
constexpr int kApiRavex = 1;

struct Configuracao {
    std::vector<std::string> placas;         // the Ravex company's own active vehicles
    std::vector<std::string> transportadoras; // hired carriers' tax numbers
};

Configuracao configuraDemo(const QString& pasta, const QString& url, const QString& usuario, const QString& senha)
{
    return fakes::noBancoDoHost(pasta, [&](sqlite3* db) {
        Configuracao c;
        host::apontaApiRavex(db, kApiRavex, url, usuario, senha);
        host::ComandoSql placas(db, "SELECT E.NUMERO_PLACA FROM VORKA_FRO.EQUIPAMENTO E "
                                    "WHERE E.ATIVO_INATIVO = 'A' AND E.CODIGO_PROPRIETARIO = ?1 ORDER BY 1");
        placas.liga({kEmpresaRavex});
        while (placas.proxima())
            c.placas.push_back(placas.texto(0).toStdString());
        host::ComandoSql donos(db, "SELECT CNPJ_CPF FROM VORKA_FRO.PROPRIETARIO WHERE CODIGO_PROPRIETARIO > 5 "
                                   "AND CNPJ_CPF IS NOT NULL ORDER BY CODIGO_PROPRIETARIO");
        donos.liga({});
        while (donos.proxima())
            c.transportadoras.push_back(donos.texto(0).toStdString());
        return c;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fakes::ProgramaDoPeer programa("roteirizacao-peer-ravex", QStringLiteral("Loopback Ravex of the demo."));
    if (!programa.le(app, {programa.dados, programa.porta, programa.vigia}))
        return 2;

    return programa.executa([&] {
        fakes::RavexFake ravex(programa.portaPedida());
        if (!programa.escuta(ravex.porta()))
            return 1;
        ravex.usuario = "nordeste.logistica";
        ravex.senha = QString::number(QRandomGenerator::system()->generate64(), 36).toStdString();
        const Configuracao c = configuraDemo(programa.pasta(), ravex.url(), QString::fromStdString(ravex.usuario),
                                             QString::fromStdString(ravex.senha));
        long long idTransportadora = 300;
        for (const std::string& documento : c.transportadoras)
            ravex.adicionaTransportadora(documento, ++idTransportadora);
        ravex.planejaRotas(c.placas, 6);
        programa.anuncia(QStringLiteral("Ravex on %1").arg(ravex.url()));
        programa.espera();
        return 0;
    });
}
