#pragma once
// The generic layout's text files ("PED" orders, "CLI" customers) and the
// Visilog workbooks, written from export lists by `gravaArquivoRemessa`.
#include "routing/export/painel_remessa.h"
#include "routing/export/registros_exportacao.h"

#include <QDateTime>
#include <QString>

namespace rot {

// The kinds of `gravaArquivoRemessa`.
enum TipoArquivoRemessa : int {
    PedidosTexto = 0,
    ClientesTexto = 1,
    PlanilhaPedidos = 2,
    PlanilhaClientes = 3,
};

// The export directory and the routing window's panel a writer works with.
struct DestinoRemessa {
    QString diretorio; // the company's CAMINHO_GRAVACAO_ARQUIVO_EXP, as stored
    PainelRemessa painel;
};

// Refuses an empty export directory (blanks ignored): the error box, the
// progress panel hidden, then the silent abort.
void verificaDiretorioExportacao(const QString& diretorio, PainelRemessa& painel);

// `diretorio` joined to `nome` with one path separator.
QString caminhoArquivo(const QString& diretorio, const QString& nome);

// "PED14122026_190512.txt" and its three siblings.
QString nomeArquivoRemessa(TipoArquivoRemessa tipo, const QDateTime& servidor);

// Lines of the generic layout (63 and 225 characters).
QString linhaPedidoRoteirizador(const TPedidoRoteirizador& p);
QString linhaClienteRoteirizador(const TClienteRoteirizador& c);

// Writes the file or workbook of the list's kind into the export directory and
// gives back its name without the directory. Returns true when the file was
// written completely. Nothing appears under the file's name before it is
// complete, and a failure leaves nothing of it.
// A text file never replaces a file of the folder: when its name is taken (an
// export made in the same second) it takes "_1", "_2", ... after the stamp.
// One that cannot be created or written fails with the platform's message.
// A workbook whose name is taken (a link too, even one pointing nowhere) is
// written only when the user agrees to replace it, and then replaces the name
// itself, never the file a link points at. A workbook that is not written
// (name declined, workbook not started, save failed) gives false after its
// message and an empty name.
bool gravaArquivoRemessa(DestinoRemessa& destino, const ListaExportacao<TPedidoRoteirizador>& pedidos,
                         QString& nomeArquivo);
bool gravaArquivoRemessa(DestinoRemessa& destino, const ListaExportacao<TClienteRoteirizador>& clientes,
                         QString& nomeArquivo);
bool gravaArquivoRemessa(DestinoRemessa& destino, const ListaExportacao<TPedidoRastreador>& pedidos,
                         QString& nomeArquivo);
bool gravaArquivoRemessa(DestinoRemessa& destino, const ListaExportacao<TClienteRastreador>& clientes,
                         QString& nomeArquivo);

} // namespace rot
