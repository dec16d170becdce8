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

bool escreveArquivoRemessa(const ArquivoRemessa& arquivo, PainelRemessa& painel, db::Query& linhas,
                           const std::function<void()>& abre, const std::function<QString(const db::Query&)>& linha,
                           QString* caminho)
{
    if (caminho)
        caminho->clear();
    bool completo = false;
    try {
        abre();
        {
            ArquivoTexto texto(criaArquivoLivre(arquivo.diretorio, arquivo.prefixo, dataArquivoServidor()));
            if (caminho)
                *caminho = texto.caminho();
            painel.setRotulo(QStringLiteral("..."));
            painel.setMaximo(linhas.rowCount());
            painel.repinta();
            painel.setRotulo(QStringLiteral("Gerando arquivo ") + QDir::toNativeSeparators(texto.caminho()) +
                             QStringLiteral("..."));
            for (linhas.first(); !linhas.eof(); linhas.next()) {
                painel.setPosicao(linhas.recNo());
                texto.linha(linha(linhas));
                painel.repinta();
            }
            texto.fecha();
        }
        completo = true;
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
    return completo;
}

} // namespace rot
