/*
 * Writes the export files of orders and customers, as text lines or as a one-sheet workbook. The
 * record type of the list picks a gravaArquivoRemessa overload, which hands the file kind and the
 * matching line function or heading table to gravaTexto or gravaPlanilha. Both clear the returned
 * file name, call preparaArquivo to check the folder, set up the progress panel and form the name,
 * then write one record at a time. The name is filled in only once the file is in place, so an
 * empty name means nothing was delivered. A text file takes a free name, while a workbook asks
 * before replacing an existing one.
 */
#include "routing/export/arquivo_remessa.h"

#include "host_bridge/rotinas.h"
#include "platform/arquivo/arquivo_novo.h"
#include "platform/planilha/pasta_xlsx.h"
#include "platform/ui/ui.h"
#include "routing/export/arquivo_texto.h"
#include "routing/export/campos_exportacao.h"

#include <QFileInfo>

#include <memory>

namespace rot {

namespace {

// Heading and width of one worksheet column; its index in the table is its column number in the
// sheet.
struct Coluna {
    const char* titulo;
    double largura;
};

// These 24 entries must stay in the order in which escreve writes an order's cells. Nothing checks
// the match, so a column added or moved on one side only puts values under the wrong headings.
const Coluna kColunasPedidos[] = {
    {"Documento", 12},      {"CNPJ Cliente", 15},  {"Nome", 7},         {"Dt. Registro", 15},
    {"Dt Prevista de Operacao", 26}, {"Peso", 7},  {"Volume", 9},       {"Valor", 8},
    {"Tempo Servico", 16},  {"Inicio Janela", 16}, {"Fim Janela", 13},  {"Endereco", 11},
    {"Numero", 9},          {"Bairro", 9},         {"Cidade", 9},       {"Estado (UF)", 14},
    {"CEP", 6},             {"Complemento", 14},   {"Referencia", 13},  {"Longitude", 12},
    {"Latitude", 11},       {"Obs.", 7},           {"Tipo Trans (D,I)", 19}, {"Tipo Operacao", 16},
};

// These 36 entries pair by position with the cells escreve writes for a customer. Latitude comes
// before Longitude here, the reverse of the order sheet.
const Coluna kColunasClientes[] = {
    {"ID_Entrada", 13},     {"CNPJ", 7},             {"Nome", 7},              {"Endereco", 11},
    {"Numero", 9},          {"Referencia", 13},      {"Bairro", 9},            {"Cidade", 9},
    {"Estado (UF)", 14},    {"CEP", 6},              {"Interface", 12},        {"Complemento", 14},
    {"Latitude", 11},       {"Longitude", 12},       {"Tipo Transp (D,I)", 20}, {"Dt. Registro", 15},
    {"Inicio Janela", 16},  {"Fim Janela", 13},      {"Tempo Servico", 16},    {"Cod. Setor", 13},
    {"Descr. Setor", 15},   {"Cod. SubSetor", 16},   {"Descr. SubSetor", 18},  {"Cod Regiao", 13},
    {"Descr. Regiao", 16},  {"Obs.", 7},             {"Endere. Transp", 17},   {"Num. Transp", 14},
    {"CEP Transp", 13},     {"Bairro Transp", 16},   {"Cidade Transp", 16},    {"Estado (UF) Transp", 21},
    {"Complemento Transp", 21}, {"Nome Transp", 14}, {"Latitude Transp", 18},  {"Longitude Transp", 19},
};

// One worksheet being filled, row by row.
class Planilha {
public:
    // The date format is registered once with the workbook and reused for each date cell.
    Planilha(planilha::PastaXlsx& pasta, planilha::Folha& folha)
        : m_folha(folha), m_formatoData(pasta.formatoNumero(QStringLiteral("dd/mm/yyyy")))
    {
    }

    // Writes straight to row 0 and leaves the cursor alone, so it can be called before the first
    // proximaLinha. The table's length is deduced from the array.
    template <std::size_t N>
    void titulos(const Coluna (&colunas)[N])
    {
        for (std::size_t c = 0; c < N; ++c) {
            m_folha.largura(int(c), colunas[c].largura);
            m_folha.texto(0, int(c), QString::fromUtf8(colunas[c].titulo));
        }
    }

    // Has to be called before each record, the first included: it moves from row 0 to row 1, and
    // without it the first record would overwrite the headings.
    void proximaLinha()
    {
        ++m_linha;
        m_coluna = 0;
    }

    // Each cell call writes at the cursor, moves one column right and returns the object, so a
    // chain of calls fills the row from left to right. Even an empty value takes up its column,
    // which keeps later cells aligned.
    Planilha& texto(const QString& valor)
    {
        m_folha.texto(m_linha, m_coluna++, valor);
        return *this;
    }
    Planilha& numero(double valor)
    {
        m_folha.numero(m_linha, m_coluna++, valor);
        return *this;
    }
    // No date: empty cell.
    Planilha& data(const QDate& valor)
    {
        m_folha.data(m_linha, m_coluna++, valor, m_formatoData);
        return *this;
    }

private:
    // Not owned: the sheet comes from the workbook, which must outlive this object.
    planilha::Folha& m_folha;
    planilha::Formato m_formatoData;
    // Zero-based, and row 0 belongs to the headings, so record 0 goes to row 1.
    int m_linha = 0;
    int m_coluna = 0;
};

// The registration date goes out as text, while the expected operation date is a real date cell
// with the dd/mm/yyyy format.
void escreve(Planilha& p, const TPedidoRastreador& r)
{
    p.texto(r.Documento).texto(r.CNPJCliente).texto(r.Nome).texto(r.DTRegistro).data(r.DTPrevistaOperacao);
    p.numero(r.Peso).numero(r.Volume).numero(r.Valor).numero(r.TempoServico).numero(r.InicioJanela).numero(r.FimJanela);
    p.texto(r.Endereco).texto(r.Numero).texto(r.Bairro).texto(r.Cidade).texto(r.EstadoUF).texto(r.CEP);
    p.texto(r.Complemento).texto(r.Referencia).numero(r.Longitude).numero(r.Latitude);
    p.texto(r.Obs).texto(r.TipoTrans).texto(r.TipoOperacao);
}

// Coordinates, windows and service time are numeric cells; codes, house numbers and postal codes
// are text, so leading zeros survive.
void escreve(Planilha& p, const TClienteRastreador& r)
{
    p.texto(r.IDEntrada).texto(r.CNPJ).texto(r.Nome).texto(r.Endereco).texto(r.Numero).texto(r.Referencia);
    p.texto(r.Bairro).texto(r.Cidade).texto(r.EstadoUF).texto(r.CEP).texto(r.Interfac).texto(r.Complemento);
    p.numero(r.Latitude).numero(r.Longitude).texto(r.TipoTransp).texto(r.DTRegistro);
    p.numero(r.InicioJanela).numero(r.FimJanela).numero(r.TempoServico);
    p.texto(r.CodSetor).texto(r.DescSetor).texto(r.CodSubSetor).texto(r.DescSubSetor).texto(r.CodRegiao);
    p.texto(r.DescRegiao).texto(r.Obs).texto(r.EndereTransp).texto(r.NumTransp).texto(r.CepTransp);
    p.texto(r.BairroTransp).texto(r.CidadeTransp).texto(r.EstadoUFTransp).texto(r.ComplemTransp).texto(r.NomeTransp);
    p.numero(r.LatitudeTransp).numero(r.LongitudeTransp);
}

// Steps 1 to 3 shared by every kind: directory, progress, name.
QString preparaArquivo(DestinoRemessa& destino, TipoArquivoRemessa tipo, int registros)
{
    // Comes first, so that an export without a configured folder stops before a name is formed or
    // a file is opened.
    verificaDiretorioExportacao(destino.diretorio, destino.painel);
    destino.painel.setRotulo(QStringLiteral("..."));
    destino.painel.setMaximo(registros);
    destino.painel.processaMensagens();
    // The stamp is taken from the server's time rather than this machine's clock.
    const QString nome = nomeArquivoRemessa(tipo, DataHoraServidor());
    destino.painel.setRotulo(QStringLiteral("Gerando Arquivo ") + nome + QStringLiteral("..."));
    return nome;
}

// The linha argument turns one record into one line of text, which keeps this loop the same for
// orders and customers. There is no false result: the function returns true or is left by an
// exception.
template <class T, class Linha>
bool gravaTexto(DestinoRemessa& destino, const ListaExportacao<T>& lista, TipoArquivoRemessa tipo, Linha linha,
                QString& nomeArquivo)
{
    nomeArquivo.clear();
    const QString nome = preparaArquivo(destino, tipo, lista.count());
    ArquivoTexto arquivo(destino.diretorio, nome);
    for (int i = 0; i < lista.count(); ++i) {
        destino.painel.setPosicao(i);
        arquivo.linha(linha(lista.registro(i)));
        destino.painel.processaMensagens();
    }
    // Never over a file of the folder: an export made in the same second
    // (same name) keeps its file, this one takes "_1", "_2", ...
    const QFileInfo nomeInfo(nome);
    // The name is split so that a number goes before the extension, as in "name_1.txt". The caller
    // receives the name actually published, which can differ from the one shown in the progress
    // label.
    nomeArquivo = QFileInfo(arquivo.publicaLivre(nomeInfo.completeBaseName(), QLatin1Char('.') + nomeInfo.suffix()))
                      .fileName();
    return true;
}

// Returns false when the user declines to overwrite or when creating or saving the workbook fails.
// In each of these cases nomeArquivo stays empty; the failures have already been shown to the
// user, so the caller need not report them again.
template <class T, std::size_t N>
bool gravaPlanilha(DestinoRemessa& destino, const ListaExportacao<T>& lista, TipoArquivoRemessa tipo,
                   const char* nomeFolha, const Coluna (&colunas)[N], QString& nomeArquivo)
{
    nomeArquivo.clear();
    const QString nome = preparaArquivo(destino, tipo, lista.count());
    const QString caminho = caminhoArquivo(destino.diretorio, nome);
    QWidget* janela = destino.painel.janela();
    const auto falhaGravar = [&] {
        ui::aviso(QStringLiteral("Erro ao Salvar o arquivo no caminho ") + caminho, janela);
        return false;
    };

    // Anything of that name counts, a link pointing nowhere included.
    const bool existe = arquivo::nomeOcupado(caminho);
    if (existe) {
        // Asked before the workbook is created, so a refusal costs no work and leaves the existing
        // file as it is.
        const int resposta = ui::facade().mensagem(
            janela, {QString(),
                     QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                     ui::Icone::Aviso, ui::Yes | ui::No, ui::Yes});
        if (resposta != ui::Yes)
            return false;
    }

    // Declared outside the try block because the filling and saving below still need them.
    std::unique_ptr<planilha::PastaXlsx> pasta;
    planilha::Folha* folha = nullptr;
    try {
        pasta = std::make_unique<planilha::PastaXlsx>(destino.diretorio);
        folha = &pasta->folha(QString::fromLatin1(nomeFolha));
    } catch (const arquivo::ErroArquivo&) {
        return falhaGravar(); // nothing can be created in the folder
    } catch (const Erro&) {
        ui::aviso(QStringLiteral("Erro ao abrir o Excel"), janela);
        return false;
    }
    Planilha planilha(*pasta, *folha);
    for (int i = 0; i < lista.count(); ++i) {
        // Headings are written along with the first record, so an empty list yields a sheet with
        // no headings, and that workbook is still saved.
        if (i == 0) {
            destino.painel.setPosicao(0);
            planilha.titulos(colunas);
        }
        planilha.proximaLinha();
        escreve(planilha, lista.registro(i));
        destino.painel.processaMensagens();
    }
    // The workbook replaces the file the user agreed to overwrite (a link
    // there is replaced, not followed) and never one that appeared meanwhile.
    try {
        // A false result and an exception end in the same message.
        if (!pasta->grava(caminho, existe))
            return falhaGravar();
    } catch (const Erro&) {
        return falhaGravar();
    }
    nomeArquivo = nome;
    return true;
}

} // namespace

// A folder name made only of spaces counts as not configured. The message is shown before the
// panel is hidden because it uses the panel's window as its parent.
void verificaDiretorioExportacao(const QString& diretorio, PainelRemessa& painel)
{
    if (!diretorio.trimmed().isEmpty())
        return;
    ui::erro(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
                            "Parâmetros Venda aba \"Roteirização\". Por favor verifique."),
             painel.janela());
    painel.esconde();
    // Callers check nothing after this function, so it is Abort that has to keep the export from
    // going on with a blank folder.
    Abort();
}

// Accepts either kind of slash at the end, so "C:/out" and "C:/out/" both lead to "C:/out/name".
// An empty folder would give a path at the root, which is why the folder is verified earlier.
QString caminhoArquivo(const QString& diretorio, const QString& nome)
{
    if (diretorio.endsWith(u'/') || diretorio.endsWith(u'\\'))
        return diretorio + nome;
    return diretorio + QLatin1Char('/') + nome;
}

// Kind and format are decided separately: PedidosTexto gives PED, the stamp and .txt, while
// PlanilhaClientes gives CLI, the stamp and .xls.
QString nomeArquivoRemessa(TipoArquivoRemessa tipo, const QDateTime& servidor)
{
    const bool pedidos = tipo == PedidosTexto || tipo == PlanilhaPedidos;
    const bool texto = tipo == PedidosTexto || tipo == ClientesTexto;
    return (pedidos ? QStringLiteral("PED") : QStringLiteral("CLI")) + carimboArquivo(servidor) +
           (texto ? QStringLiteral(".txt") : QStringLiteral(".xls"));
}

// The fields are joined without a separator and nothing is padded or cut here, so any fixed width
// must already be in the record's fields. Changing their order changes the file layout.
QString linhaPedidoRoteirizador(const TPedidoRoteirizador& p)
{
    return p.idCliente + p.numeroPedido + p.pedidoInativo + p.peso + p.volume;
}

// Same rule as for the order line: position alone separates the fields.
QString linhaClienteRoteirizador(const TClienteRoteirizador& c)
{
    return c.id + c.nome + c.endereco + c.cidade + c.estado + c.cep + c.telefone + c.fax;
}

bool gravaArquivoRemessa(DestinoRemessa& destino, const ListaExportacao<TPedidoRoteirizador>& pedidos,
                         QString& nomeArquivo)
{
    return gravaTexto(destino, pedidos, PedidosTexto, linhaPedidoRoteirizador, nomeArquivo);
}

bool gravaArquivoRemessa(DestinoRemessa& destino, const ListaExportacao<TClienteRoteirizador>& clientes,
                         QString& nomeArquivo)
{
    return gravaTexto(destino, clientes, ClientesTexto, linhaClienteRoteirizador, nomeArquivo);
}

// The heading table passed here must be the one that matches the escreve overload for this record
// type.
bool gravaArquivoRemessa(DestinoRemessa& destino, const ListaExportacao<TPedidoRastreador>& pedidos,
                         QString& nomeArquivo)
{
    return gravaPlanilha(destino, pedidos, PlanilhaPedidos, "Pedidos_xls", kColunasPedidos, nomeArquivo);
}

bool gravaArquivoRemessa(DestinoRemessa& destino, const ListaExportacao<TClienteRastreador>& clientes,
                         QString& nomeArquivo)
{
    return gravaPlanilha(destino, clientes, PlanilhaClientes, "Clientes_xls", kColunasClientes, nomeArquivo);
}

} // namespace rot
