#include "routing/import/importa_roadnet.h"

#include "host_bridge/rotinas.h"
#include "platform/core/errors.h"
#include "routing/import/arquivo_retorno.h"

#include <QDate>
#include <QFileInfo>

namespace rot {

namespace {

// The six fields of a line, trimmed; fields after the sixth are ignored. A
// line with fewer fails: repeating a field would read an order number as a
// route, or a route as an order.
QStringList camposDaLinha(const QString& linha, int numero)
{
    QStringList campos = linha.split(QLatin1Char(';'));
    if (campos.size() < 6)
        throw Erro(QStringLiteral("A linha %1 do arquivo tem %2 campo(s); são esperados 6.")
                       .arg(numero)
                       .arg(campos.size()));
    campos = campos.mid(0, 6);
    for (QString& c : campos)
        c = c.trimmed();
    return campos;
}

// The date field: year, month and day, each an integer, forming a valid date.
void confereData(const QString& texto)
{
    const QStringList partes = texto.split(QLatin1Char('-'));
    bool ok = partes.size() == 3;
    int v[3] = {0, 0, 0};
    for (int i = 0; ok && i < 3; ++i)
        v[i] = partes[i].trimmed().toInt(&ok);
    if (!ok || !QDate(v[0], v[1], v[2]).isValid())
        throw Erro(QStringLiteral("'%1' não é uma data válida.").arg(texto));
}

} // namespace

ResultadoImportacao importaRetornoRoadnet(const ContextoImportacao& contexto, const QString& caminho)
{
    ImportacaoRetorno imp(OrigemRetorno::Roadnet, contexto);
    QByteArray bytes;
    return imp.executa(
        [&] {
            // Read inside the import: a file that cannot be read ends it as
            // any other failure does.
            bytes = leArquivoRetorno(caminho);
            const QStringList linhas = linhasDoRetorno(bytes);
            imp.gravaRetorno(QFileInfo(caminho).fileName());
            double rotaAnterior = 0;
            qlonglong romaneio = 0;
            bool temVeiculo = false;
            for (int n = 0; n < linhas.size(); ++n) {
                const QStringList campos = camposDaLinha(linhas[n], n + 1);
                const QString& placa = campos[0];
                const double km = numeroDoRetorno(QString(campos[1]).replace(QLatin1Char(','), QLatin1Char('.')));
                const double sequencia = numeroDoRetorno(campos[2]);
                confereData(campos[3]);
                const double pedido = numeroDoRetorno(campos[4]);
                const double rota = numeroDoRetorno(campos[5]);

                if (rota != rotaAnterior) {
                    qlonglong veiculo = 0;
                    romaneio = imp.romaneioDoArquivo(placa, km, 0, &veiculo);
                    temVeiculo = veiculo > 0;
                    rotaAnterior = rota;
                }

                const auto lista = static_cast<double>(romaneio);
                if (imp.pedidoRecusado(lista, pedido, placa))
                    continue;
                if (!temVeiculo) {
                    imp.contaInconsistencia();
                    continue;
                }
                VinculoPedido v;
                v.romaneio = lista;
                v.pedido = pedido;
                v.placa = placa;
                v.ordemCarregamento = sequencia;
                v.ordemCarregamentoPedido = sequencia;
                v.ordemEntregaPedido = sequencia;
                imp.insereClausulaIn(3, pedido);
                imp.vinculaPedido(v);
            }
        },
        &bytes);
}

} // namespace rot
