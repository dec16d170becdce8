#pragma once
// A small company with customers, a delivery place, products, orders and
// vehicles, the routing window's pending and sent lists over them, and a
// progress panel, for the export tests.
#include "host_support/host_fixture.h"
#include "platform/db/database.h"
#include "routing/roteirizadores.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace rot::test {

class RemessaTest : public LibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The company's parameters row with this layout and export directory.
    void parametros(int layout, const QString& diretorio);
    // Pins the server clock at 14/12/2026 12:00.
    void servidorNoDia();
    // Opens the pending (or sent) list of December 2026 with every row ticked.
    void abreLista(db::Query& lista, bool enviados, bool marca = true);
    ContextoRemessa contexto(const db::Query& lista);
    int localizacoes = 0; // how often the lists were reopened

    // The bytes of a golden file (tests/fixtures/export/<nome>); with
    // ROT_GERA_GOLDEN=1 in the environment the file is written from `obtido` first.
    QByteArray golden(const QString& nome, const QByteArray& obtido);
    static QByteArray conteudo(const QString& caminho);
    // Writes a file (its folder created first).
    static void escreve(const QString& caminho, const QByteArray& bytes);
    // The one file of the directory whose name matches the pattern.
    QString arquivoUnico(const QString& padrao) const;
    QStringList arquivos() const;

    QString diretorio;               // <tmp>/exportacao/empresa1 (not created)
    std::unique_ptr<QTemporaryDir> temporario;
    std::unique_ptr<QWidget> janela;
    QWidget* painel = nullptr;
    QProgressBar* barra = nullptr;
    QLabel* rotulo = nullptr;
};

// Orders recorded as handed over to a route planner.
inline int pedidosEnviados(const HostDb& h)
{
    return h.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO")).toInt();
}

} // namespace rot::test
