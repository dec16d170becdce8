#include "routing/carga_inicial/carga_inicial.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transacao.h"
#include "platform/text/texto.h"
#include "platform/ui/grid.h"
#include "platform/ui/sem_pintura.h"
#include "platform/ui/ui.h"
#include "routing/carga_inicial/consultas_carga_inicial.h"
#include "routing/export/consultas_remessa.h"
#include "routing/export/exporta_pathfind.h"
#include "routing/export/exporta_roadnet.h"
#include "routing/export/painel_remessa.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QCoreApplication>
#include <QPointer>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include <functional>
#include <initializer_list>

namespace rot {

namespace {

const QString kSelecionadoCarga = QStringLiteral("SELECIONADO");

PainelRemessa painel(TF_IntegracaoPedidosRoteirizacao& janela)
{
    return PainelRemessa(&janela, janela.pnlProgressBar, janela.cxProgressBar, janela.cxLblProgressBar);
}

QString diretorioExportacao(const TF_IntegracaoPedidosRoteirizacao& janela)
{
    if (!janela.Q_Parametros.active() || janela.Q_Parametros.isEmpty())
        return {};
    return janela.Q_Parametros.fieldByName(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP")).asString();
}

// "Deseja gerar ...?" titled with the window's caption; true on Yes.
bool confirmaCarga(TF_IntegracaoPedidosRoteirizacao& janela, const QString& pergunta)
{
    return ui::facade().mensagem(&janela, {janela.windowTitle(), pergunta, ui::Icone::Pergunta, ui::Yes | ui::No,
                                           ui::Yes})
           == ui::Yes;
}

void abreSeFechada(db::Query& lista, const QString& sql)
{
    if (lista.active())
        return;
    lista.setSql(sql);
    lista.open();
}

// Puts the grid's current row back where it was once a load ends, however it ends.
class VoltaLinha {
public:
    explicit VoltaLinha(ui::Grid* grade) : m_grade(grade), m_linha(grade ? grade->currentRow() : -1) {}
    ~VoltaLinha()
    {
        if (m_grade && m_linha >= 0 && m_linha < m_grade->model()->rowCount())
            m_grade->setCurrentRow(m_linha);
    }
    VoltaLinha(const VoltaLinha&) = delete;
    VoltaLinha& operator=(const VoltaLinha&) = delete;

private:
    QPointer<ui::Grid> m_grade;
    int m_linha;
};

// Shows the progress panel at 0 with no label before a load.
void iniciaPainel(PainelRemessa& p)
{
    p.mostra();
    p.setPosicao(0);
    p.setRotulo(QString());
    p.processaMensagens();
}

// Refuses a load without a ticked row: the error box, the panel hidden, a silent stop.
void recusaSemMarcados(PainelRemessa& p, const QString& texto)
{
    ui::erro(texto, p.janela());
    p.esconde();
    Abort();
}

} // namespace

void abreListaCargaInicial(TF_IntegracaoPedidosRoteirizacao& janela)
{
    QWidget* aba = janela.pgCargaInicial->currentWidget();
    if (aba == janela.tbProdutos)
        abreSeFechada(janela.qryProdutos, consultas::produtosCargaInicial());
    else if (aba == janela.tbVeiculos)
        abreSeFechada(janela.qryVeiculos, consultas::veiculosCargaInicial());
}

void reabreClientesCargaInicial(TF_IntegracaoPedidosRoteirizacao& janela)
{
    db::Query& q = janela.Q_CargaIinicialCliente;
    q.close();
    q.setSql(consultas::clientesCargaInicial());
    q.param(QStringLiteral("CODIGO_EMPRESA"), janela.empresaEscolhida());
    q.param(QStringLiteral("DATA_FATURAMENTO_INICIAL"), janela.cxDtInicialCargaDados->date());
    q.param(QStringLiteral("DATA_FATURAMENTO_FINAL"), janela.cxDtFinalCargaDados->date());
    q.open();
}

void marcaLinhasCarga(TF_IntegracaoPedidosRoteirizacao& janela, ui::Grid* grade, int modo, db::Query& lista)
{
    // The grid shows the list's own rows, so a row the grid shows is the
    // list's row of that number, whichever list it is.
    PainelRemessa p = painel(janela);
    const char* rotulos[] = {"Desmarcando registros...", "Selecionando registros...",
                             "Invertendo seleção de registros..."};
    p.mostra();
    p.setPosicao(0);
    p.setRotulo(t(rotulos[modo == MarcaCarga ? 1 : modo == InverteCarga ? 2 : 0]));
    if (QWidget* foco = janela.focusWidget())
        foco->clearFocus();
    try {
        ui::SemPintura semPintura(grade);
        const QList<int> linhas = grade->visibleRows();
        p.setMaximo(static_cast<int>(linhas.size()) - 1);
        for (int i = 0; i < linhas.size(); ++i) {
            const int linha = linhas[i];
            const bool marcar = modo == MarcaCarga || (modo == InverteCarga && lista.value(linha, kSelecionadoCarga).toInt() != 1);
            lista.setValue(linha, kSelecionadoCarga, marcar ? 1 : 0);
            p.setPosicao(i);
            QCoreApplication::processEvents();
        }
    } catch (const std::exception& e) {
        p.setRotulo(QString());
        p.esconde();
        ui::erro(QStringLiteral("Ocorreu o seguinte erro: ") + mensagemDe(e), &janela);
        return;
    }
    p.setRotulo(QString());
    p.esconde();
}

namespace {

// Walks a list from its first row and inserts the value of every ticked row
// under the key (after emptying it); `insere` writes one ticked row.
int registraMarcados(db::Query& lista, std::initializer_list<int> chaves, const std::function<void(const db::Query&)>& insere)
{
    db::Transacao transacao(dataBase());
    for (int chave : chaves)
        LimpaClausulaIn(chave);
    int contados = 0;
    if (lista.active() && !lista.isEmpty()) {
        for (lista.first(); !lista.eof(); lista.next()) {
            if (lista.fieldByName(kSelecionadoCarga).asInteger() != 1)
                continue;
            insere(lista);
            ++contados;
        }
    }
    transacao.commit();
    return contados;
}

} // namespace

int registraVeiculosSelecionados(db::Query& veiculos)
{
    return registraMarcados(veiculos, {2}, [](const db::Query& l) {
        InsereClausulaIn(2, l.fieldByName(QStringLiteral("CODIGO")).asInteger());
    });
}

int registraGruposSelecionados(db::Query& grupos)
{
    return registraMarcados(grupos, {3, 4}, [](const db::Query& l) {
        const qlonglong familia = l.fieldByName(QStringLiteral("CODIGO_FAMILIA")).asInteger();
        const qlonglong grupo = l.fieldByName(QStringLiteral("CODIGO_GRUPO")).asInteger();
        // The family's entry also names its group, so the products are taken by
        // the ticked pairs and not by every family and group ticked anywhere.
        dataBase().execSql(QStringLiteral("INSERT INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) "
                                          "VALUES (3, :FAMILIA, :GRUPO)"),
                           {{QStringLiteral("FAMILIA"), familia}, {QStringLiteral("GRUPO"), QString::number(grupo)}});
        InsereClausulaIn(4, grupo);
    });
}

namespace {

// A planner's writer of an initial-load file: export folder, company, rows, panel.
using EscritorCarga = std::function<void(const QString&, qlonglong, db::Query&, PainelRemessa&)>;

// A load of ticked rows: the question, the progress panel, the ticked rows
// into their key lists (a refusal when there are none), then `carrega`; the
// grid's current row is put back however it ends.
void cargaMarcadosCom(TF_IntegracaoPedidosRoteirizacao& janela, const QString& pergunta, ui::Grid* grade,
                      const std::function<int()>& registra, const QString& recusa,
                      const std::function<void(PainelRemessa&)>& carrega)
{
    if (!confirmaCarga(janela, pergunta))
        return;
    VoltaLinha volta(grade);
    PainelRemessa p = painel(janela);
    iniciaPainel(p);
    if (registra() == 0)
        recusaSemMarcados(p, recusa);
    carrega(p);
}

// The same with the file written from `linhas`.
void cargaMarcados(TF_IntegracaoPedidosRoteirizacao& janela, const QString& pergunta, ui::Grid* grade,
                   const std::function<int()>& registra, const QString& recusa, const QString& sqlLinhas,
                   const std::function<void(db::Query&, PainelRemessa&)>& escreve)
{
    cargaMarcadosCom(janela, pergunta, grade, registra, recusa, [&](PainelRemessa& p) {
        db::Query linhas(dataBase());
        linhas.setSql(sqlLinhas);
        escreve(linhas, p);
    });
}

void cargaProdutos(TF_IntegracaoPedidosRoteirizacao& janela, const EscritorCarga& escreve)
{
    cargaMarcados(
        janela, QStringLiteral("Deseja gerar a carga inicial dos produtos selecionados?"), janela.cxGridCargaProduto,
        [&janela] { return registraGruposSelecionados(janela.qryProdutos); },
        t("OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique."),
        consultas::produtosDosGruposMarcados(), [&janela, escreve](db::Query& produtos, PainelRemessa& p) {
            escreve(diretorioExportacao(janela), janela.empresaEscolhida().toLongLong(), produtos, p);
        });
}

void cargaClientes(TF_IntegracaoPedidosRoteirizacao& janela, const EscritorCarga& escreve)
{
    // The file holds the customers of the period the edits show, whatever the
    // list held before.
    reabreClientesCargaInicial(janela);
    PainelRemessa p = painel(janela);
    escreve(diretorioExportacao(janela), janela.empresaEscolhida().toLongLong(), janela.Q_CargaIinicialCliente, p);
    p.esconde();
    reabreClientesCargaInicial(janela);
}

} // namespace

void cargaProdutosPathfind(TF_IntegracaoPedidosRoteirizacao& janela)
{
    cargaProdutos(janela, [](const QString& diretorio, qlonglong empresa, db::Query& linhas, PainelRemessa& p) {
        ExportaProdutosPathfind(diretorio, empresa, true, linhas, p);
    });
}

void cargaProdutosRoadnet(TF_IntegracaoPedidosRoteirizacao& janela)
{
    cargaProdutos(janela, [](const QString& diretorio, qlonglong empresa, db::Query& linhas, PainelRemessa& p) {
        ExportaProdutosRoadnet(diretorio, empresa, true, linhas, p);
    });
}

void cargaVeiculosMarcados(TF_IntegracaoPedidosRoteirizacao& janela, const std::function<void(PainelRemessa&)>& carga)
{
    cargaMarcadosCom(janela, t("Deseja gerar a carga inicial dos veículos selecionados?"), janela.cxGridCargaVeiculo,
                     [&janela] { return registraVeiculosSelecionados(janela.qryVeiculos); },
                     t("OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique."),
                     carga);
}

void cargaVeiculosPathfind(TF_IntegracaoPedidosRoteirizacao& janela)
{
    cargaVeiculosMarcados(janela, [&janela](PainelRemessa& p) {
        db::Query veiculos(dataBase());
        veiculos.setSql(sqlRemessaVeiculo());
        ExportaVeiculosPathfind(diretorioExportacao(janela), veiculos, p);
    });
}

void cargaClientesPathfind(TF_IntegracaoPedidosRoteirizacao& janela)
{
    cargaClientes(janela, [](const QString& diretorio, qlonglong empresa, db::Query& linhas, PainelRemessa& p) {
        QString arquivo;
        ExportaClientesPathfind(diretorio, empresa, linhas, arquivo, p);
    });
}

void cargaClientesRoadnet(TF_IntegracaoPedidosRoteirizacao& janela)
{
    cargaClientes(janela, [](const QString& diretorio, qlonglong empresa, db::Query& linhas, PainelRemessa& p) {
        QString arquivo;
        ExportaClientesRoadnet(diretorio, empresa, linhas, arquivo, p);
    });
}

} // namespace rot
