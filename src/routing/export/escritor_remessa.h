#pragma once
// The steps every Pathfind and Roadnet writer shares: open the rows, start the
// file under its free name, show the progress, stream one record per row into
// the file's buffer, give the complete file its name, report.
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
    // The progress bar's maximum. The rows are streamed, so their number is not
    // known ahead: an export of orders gives the number of orders (each of its
    // files has at most one row per order, or is ordered by order), any other
    // writer 0 and the rows are counted by the database first.
    int pedidos = 0;
    // The position of the current row; by default the rows read before it.
    std::function<int(const db::Cursor&)> posicao;
};

// "Não foi possível gerar o arquivo de remessa para <assunto>! " CR
// "Ocorreu o seguinte erro: <mensagem>" in an error box.
void mostraFalhaRemessa(PainelRemessa& painel, const QString& assunto, const QString& mensagem);

// Date of the file names: the server's date as "14-12-2026".
QString dataArquivoServidor();

// Sets up the progress for a file of `linhas` rows named `caminho`.
void mostraProgressoArquivo(PainelRemessa& painel, int linhas, const QString& caminho);

// Composes the record of the cursor's current row into `registro`.
using EscreveRegistro = std::function<void(QByteArray& registro)>;

// Runs `abre` (close the rows, set their parameters), then streams the rows of
// `linhas` into a new file: `prepara` is called once with the open cursor (to
// resolve its columns) and gives the function that writes each row's record.
// Returns true when the file was written completely and took its name, which
// `caminho` receives; any failure is shown in the error box and gives false,
// and no file is left.
bool escreveArquivoRemessa(const ArquivoRemessa& arquivo, PainelRemessa& painel, db::Query& linhas,
                           const std::function<void()>& abre,
                           const std::function<EscreveRegistro(const db::Cursor&)>& prepara, QString* caminho);

} // namespace rot
