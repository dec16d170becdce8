#pragma once
// The steps every Pathfind and Roadnet writer shares: open the rows, create the
// file under its free name, show the progress, write one line per row, report.
#include "platform/db/database.h"
#include "routing/export/arquivo_texto.h"
#include "routing/export/painel_remessa.h"

#include <QString>

#include <functional>

namespace rot {

struct ArquivoRemessa {
    QString diretorio;        // export directory, created with its parents when missing
    QString prefixo;          // "REMESSA_CLIENTE", ...
    QString assunto;          // "clientes", "produtos", "pedidos", "veículos" (failure message)
    bool escondePainel = false;
    QString mensagemSucesso;  // empty: no message
};

// "Não foi possível gerar o arquivo de remessa para <assunto>! " CR
// "Ocorreu o seguinte erro: <mensagem>" in an error box.
void mostraFalhaRemessa(PainelRemessa& painel, const QString& assunto, const QString& mensagem);

// Date of the file names: the server's date as "14-12-2026".
QString dataArquivoServidor();

// Runs `abre` (close the rows, set their parameters, open them), creates the
// file, then calls `linha` for each row of `linhas` (cursor on the row) to get
// its text. Returns true when the file was written completely; any failure is
// shown in the error box and gives false, with the lines written so far kept.
// `caminho` receives the full path of the file as soon as it exists. The rows
// are closed at the end whatever happened.
bool escreveArquivoRemessa(const ArquivoRemessa& arquivo, PainelRemessa& painel, db::Query& linhas,
                           const std::function<void()>& abre, const std::function<QString(const db::Query&)>& linha,
                           QString* caminho);

} // namespace rot
