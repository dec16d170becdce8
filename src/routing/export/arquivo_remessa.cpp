#include "routing/export/arquivo_remessa.h"

#include "host_bridge/rotinas.h"
#include "platform/ui/ui.h"
#include "routing/export/arquivo_texto.h"
#include "routing/export/campos_exportacao.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace rot {

namespace {

struct Coluna {
    const char* titulo;
    double largura;
};

const Coluna kColunasPedidos[] = {
    {"Documento", 12},      {"CNPJ Cliente", 15},  {"Nome", 7},         {"Dt. Registro", 15},
    {"Dt Prevista de Operacao", 26}, {"Peso", 7},  {"Volume", 9},       {"Valor", 8},
    {"Tempo Servico", 16},  {"Inicio Janela", 16}, {"Fim Janela", 13},  {"Endereco", 11},
    {"Numero", 9},          {"Bairro", 9},         {"Cidade", 9},       {"Estado (UF)", 14},
    {"CEP", 6},             {"Complemento", 14},   {"Referencia", 13},  {"Longitude", 12},
    {"Latitude", 11},       {"Obs.", 7},           {"Tipo Trans (D,I)", 19}, {"Tipo Operacao", 16},
};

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
    Planilha(lxw_workbook* livro, lxw_worksheet* folha) : m_folha(folha)
    {
        m_formatoData = workbook_add_format(livro);
        format_set_num_format(m_formatoData, "dd/mm/yyyy");
    }

    template <std::size_t N>
    void titulos(const Coluna (&colunas)[N])
    {
        for (std::size_t c = 0; c < N; ++c) {
            worksheet_set_column(m_folha, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), colunas[c].largura,
                                 nullptr);
            worksheet_write_string(m_folha, 0, static_cast<lxw_col_t>(c), colunas[c].titulo, nullptr);
        }
    }

    void proximaLinha()
    {
        ++m_linha;
        m_coluna = 0;
    }

    // Text is always stored as a string: a value such as "=1+1" stays text.
    Planilha& texto(const QString& valor)
    {
        if (!valor.isEmpty())
            worksheet_write_string(m_folha, m_linha, m_coluna, valor.toUtf8().constData(), nullptr);
        ++m_coluna;
        return *this;
    }
    Planilha& numero(double valor)
    {
        worksheet_write_number(m_folha, m_linha, m_coluna, valor, nullptr);
        ++m_coluna;
        return *this;
    }
    // A date as the day count workbooks use (day 0 is 30/12/1899); no date: empty cell.
    Planilha& data(const QDate& valor)
    {
        if (valor.isValid()) {
            const double serial = static_cast<double>(QDate(1899, 12, 30).daysTo(valor));
            worksheet_write_number(m_folha, m_linha, m_coluna, serial, m_formatoData);
        }
        ++m_coluna;
        return *this;
    }

private:
    lxw_worksheet* m_folha;
    lxw_format* m_formatoData = nullptr;
    lxw_row_t m_linha = 0;
    lxw_col_t m_coluna = 0;
};

void escreve(Planilha& p, const TPedidoRastreador& r)
{
    p.texto(r.Documento).texto(r.CNPJCliente).texto(r.Nome).texto(r.DTRegistro).data(r.DTPrevistaOperacao);
    p.numero(r.Peso).numero(r.Volume).numero(r.Valor).numero(r.TempoServico).numero(r.InicioJanela).numero(r.FimJanela);
    p.texto(r.Endereco).texto(r.Numero).texto(r.Bairro).texto(r.Cidade).texto(r.EstadoUF).texto(r.CEP);
    p.texto(r.Complemento).texto(r.Referencia).numero(r.Longitude).numero(r.Latitude);
    p.texto(r.Obs).texto(r.TipoTrans).texto(r.TipoOperacao);
}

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
    verificaDiretorioExportacao(destino.diretorio, destino.painel);
    destino.painel.setRotulo(QStringLiteral("..."));
    destino.painel.setMaximo(registros);
    destino.painel.processaMensagens();
    const QString nome = nomeArquivoRemessa(tipo, DataHoraServidor());
    destino.painel.setRotulo(QStringLiteral("Gerando Arquivo ") + nome + QStringLiteral("..."));
    return nome;
}

template <class T, class Linha>
bool gravaTexto(DestinoRemessa& destino, const ListaExportacao<T>& lista, TipoArquivoRemessa tipo, Linha linha,
                QString& nomeArquivo)
{
    nomeArquivo.clear();
    const QString nome = preparaArquivo(destino, tipo, lista.count());
    ArquivoTexto arquivo = ArquivoTexto::substitui(caminhoArquivo(destino.diretorio, nome));
    for (int i = 0; i < lista.count(); ++i) {
        destino.painel.setPosicao(i);
        arquivo.linha(linha(lista.registro(i)));
        destino.painel.processaMensagens();
    }
    arquivo.fecha();
    nomeArquivo = nome;
    return true;
}

template <class T, std::size_t N>
bool gravaPlanilha(DestinoRemessa& destino, const ListaExportacao<T>& lista, TipoArquivoRemessa tipo,
                   const char* nomeFolha, const Coluna (&colunas)[N], QString& nomeArquivo)
{
    nomeArquivo.clear();
    const QString nome = preparaArquivo(destino, tipo, lista.count());
    const QString caminho = caminhoArquivo(destino.diretorio, nome);
    QWidget* janela = destino.painel.janela();

    if (QFileInfo::exists(caminho)) {
        const int resposta = ui::facade().mensagem(
            janela, {QString(),
                     QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                     ui::Icone::Aviso, ui::Yes | ui::No, ui::Yes});
        if (resposta != ui::Yes)
            return false;
    }

    lxw_workbook* livro = workbook_new(QFile::encodeName(caminho).constData());
    lxw_worksheet* folha = livro ? workbook_add_worksheet(livro, nomeFolha) : nullptr;
    if (!folha) {
        if (livro)
            workbook_close(livro);
        ui::aviso(QStringLiteral("Erro ao abrir o Excel"), janela);
        return false;
    }
    {
        Planilha planilha(livro, folha);
        for (int i = 0; i < lista.count(); ++i) {
            if (i == 0) {
                destino.painel.setPosicao(0);
                planilha.titulos(colunas);
            }
            planilha.proximaLinha();
            escreve(planilha, lista.registro(i));
            destino.painel.processaMensagens();
        }
    }
    // Closing is what writes the workbook (in the OOXML format, under the ".xls" name).
    if (workbook_close(livro) != LXW_NO_ERROR) {
        ui::aviso(QStringLiteral("Erro ao Salvar o arquivo no caminho ") + caminho, janela);
        return false;
    }
    nomeArquivo = nome;
    return true;
}

} // namespace

void verificaDiretorioExportacao(const QString& diretorio, PainelRemessa& painel)
{
    if (!diretorio.trimmed().isEmpty())
        return;
    ui::erro(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
                            "Parâmetros Venda aba \"Roteirização\". Por favor verifique."),
             painel.janela());
    painel.esconde();
    Abort();
}

QString caminhoArquivo(const QString& diretorio, const QString& nome)
{
    if (diretorio.endsWith(u'/') || diretorio.endsWith(u'\\'))
        return diretorio + nome;
    return diretorio + QLatin1Char('/') + nome;
}

QString nomeArquivoRemessa(TipoArquivoRemessa tipo, const QDateTime& servidor)
{
    const bool pedidos = tipo == PedidosTexto || tipo == PlanilhaPedidos;
    const bool texto = tipo == PedidosTexto || tipo == ClientesTexto;
    return (pedidos ? QStringLiteral("PED") : QStringLiteral("CLI")) + carimboArquivo(servidor) +
           (texto ? QStringLiteral(".txt") : QStringLiteral(".xls"));
}

QString linhaPedidoRoteirizador(const TPedidoRoteirizador& p)
{
    return p.idCliente + p.numeroPedido + p.pedidoInativo + p.peso + p.volume;
}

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
