/*
 * Runs one export from query to named file. The caller's `abre` sets the parameters, `prepara`
 * resolves the columns once, and the function it returns fills the record buffer for each row
 * until the file can take its numbered name. An exception derived from std::exception ends here as
 * an error box and a false result, so callers only need to test the result.
 */
#include "routing/export/escritor_remessa.h"

#include "host_bridge/rotinas.h"
#include "platform/ui/ui.h"
#include "routing/export/campos_exportacao.h"

#include <QDir>


namespace rot {

void mostraFalhaRemessa(PainelRemessa& painel, const QString& assunto, const QString& mensagem)
{
    ui::erro(QStringLiteral("Não foi possível gerar o arquivo de remessa para %1! \rOcorreu o seguinte erro: %2")
                 .arg(assunto, mensagem),
             painel.janela());
}

QString dataArquivoServidor() { return dataArquivo(DataHoraServidor().date()); }

void mostraProgressoArquivo(PainelRemessa& painel, int linhas, const QString& caminho)
{
    painel.setRotulo(QStringLiteral("..."));
    painel.setMaximo(linhas);
    painel.repinta();
    painel.setRotulo(QStringLiteral("Gerando arquivo ") + QDir::toNativeSeparators(caminho) + QStringLiteral("..."));
}

bool escreveArquivoRemessa(const ArquivoRemessa& arquivo, PainelRemessa& painel, db::Query& linhas,
                           const std::function<void()>& abre,
                           const std::function<EscreveRegistro(const db::Cursor&)>& prepara, QString* caminho)
{
    // Cleared before anything can fail, so a false result leaves an empty path, not one from an
    // earlier export.
    if (caminho)
        caminho->clear();
    try {
        abre();
        QDir().mkpath(arquivo.diretorio);
        const QString data = dataArquivoServidor();
        ArquivoTexto texto(arquivo.diretorio, arquivo.prefixo);
        const int maximo = arquivo.pedidos > 0 ? arquivo.pedidos : linhas.countRows();
        mostraProgressoArquivo(painel, maximo, primeiroNomeLivre(arquivo.diretorio, arquivo.prefixo, data));
        {
            // The inner block destroys the cursor before the file is published and before the
            // query it reads from is closed.
            db::Cursor cursor(linhas);
            const EscreveRegistro escreve = prepara(cursor);
            while (cursor.next()) {
                // The first row gives position 0. The minimum keeps the bar in range if more rows
                // arrive than `maximo` foresaw.
                painel.setPosicao(std::min(maximo, arquivo.posicao ? arquivo.posicao(cursor) : cursor.rowsRead() - 1));
                escreve(texto.registro());
                texto.fimLinha();
                painel.repinta();
            }
        }
        const QString publicado = texto.publicaNumerado(arquivo.prefixo, data);
        if (caminho)
            *caminho = publicado;
    } catch (const std::exception& e) {
        linhas.close();
        mostraFalhaRemessa(painel, arquivo.assunto, mensagemDe(e));
        return false;
    }
    linhas.close();
    if (arquivo.escondePainel)
        painel.esconde();
    if (!arquivo.mensagemSucesso.isEmpty())
        ui::informacao(arquivo.mensagemSucesso, painel.janela());
    return true;
}

} // namespace rot
