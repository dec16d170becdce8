// The three plan operations and the statements of the plan.
#include "monitoring/apisul/apisul.h"

#include "contracts/apisullog/apisullogprod_servico.h"
#include "host_bridge/data_module.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "platform/text/texto.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

#include <optional>

namespace rot::monitoramento {

namespace smp = ::contracts::apisullog::prod;

namespace {

QVariant campo(const db::Query& q, const char* coluna) { return valorCampo(q, QString::fromLatin1(coluna)); }
QString texto(const db::Query& q, const char* coluna) { return textoCampo(campo(q, coluna)); }

// --- statements (:CODIGO_EMPRESA, :SEQUENCIAL_ROMANEIO unless said) -----------------

// The shipment with its company and its carrier; no row without a carrier.
const char* const kRomaneioApisul =
    "SELECT T.CGC AS TRANSPORTADORA_CNPJ, R.DATA_SAIDA, R.HORA_SAIDA AS HORARIO_SAIDA, R.OBSERVACOES, E.UF, "
    "R.ID_TIPO_OPERACAO_TRANSP "
    "FROM VORKA_VEN.ROMANEIO R "
    "JOIN VORKA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
    "JOIN VORKA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
    "WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// The operation type's code at the service (:ID_TIPO_OPERACAO_TRANSP).
const char* const kTipoOperacaoApisul =
    "SELECT CODIGO_INTEGRACAO_APISULLOG FROM VORKA_VEN.TIPO_OPERACAO_TRANSP "
    "WHERE ID_TIPO_OPERACAO_TRANSP = :ID_TIPO_OPERACAO_TRANSP";

// One row per plate of the shipment (vehicle, then its trailers), blanks and
// "-" taken out; each with the vehicle's fleet type, tracker and carrier.
#define PLACA_APISUL(ordem, coluna)                                                                               \
    "SELECT " #ordem " AS ORDEM, '" coluna "' AS TIPO, NULLIF(REPLACE(REPLACE(R." coluna ", ' ', ''), '-', ''), '') " \
    "AS PLACA, R.CODIGO_VEICULO, R.SEQUENCIAL_TRANSPORTADORA FROM VORKA_VEN.ROMANEIO R "                         \
    "WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA"
const char* const kVeiculoApisul =
    "SELECT P.TIPO, P.PLACA, F.DESCRICAO AS TIPOFROTA, E.RASTREADOR, E.ID_FABRICANTE, E.ID_TIPO_COMUNICACAO, "
    "E.UF_PLACA, E.CODIGO_TIPO, T.CGC AS TRANSPORTADORA_CNPJ "
    "FROM (" PLACA_APISUL(1, "PLACA_VEICULO") " UNION ALL " PLACA_APISUL(2, "PLACA_CARRETA") " UNION ALL "
    PLACA_APISUL(3, "PLACA_CARRETA2") ") P "
    "JOIN VORKA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = P.CODIGO_VEICULO "
    "JOIN VORKA_FRO.TIPO_FROTA F ON F.CODIGO_TIPO = E.CODIGO_TIPO "
    "JOIN VORKA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = P.SEQUENCIAL_TRANSPORTADORA "
    "WHERE P.PLACA IS NOT NULL "
    "ORDER BY P.ORDEM";
#undef PLACA_APISUL

// The shipment's driver; TIPOMOTORISTA 2 for a legal entity, else 1.
const char* const kMotoristaApisul =
    "SELECT F.NOME AS MOTORISTA_NOME, EN.CPF_CNPJ AS CPF_CNPJ_MOTO, "
    "CASE WHEN EN.TIPO_ENTIDADE = 'J' THEN 2 ELSE 1 END AS TIPOMOTORISTA "
    "FROM VORKA_VEN.ROMANEIO R "
    "JOIN VORKA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
    "JOIN VORKA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE "
    "WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// The company's site first, then the delivery points: the customer (the one
// the goods are sent to when the order names one) at the order's delivery
// place or at its own address, places abroad or without a state left out,
// orders of one customer, place and loading order merged with their invoices'
// values summed, the last loaded first.
#define LOCAL_APISUL(campo) "CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN L." campo " ELSE C." campo " END"
#define SEM_CEDILHA_TIL(x) "REPLACE(REPLACE(REPLACE(" x ", 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')"
#define NUMERO_LOCAL "COALESCE(TRIM(" LOCAL_APISUL("NUMERO") "), '')"
const char* const kLocalEntregaApisul =
    "SELECT 0 AS PARTE, E.CODIGO_EMPRESA AS CODIGO_CLIENTE, E.RAZAO_SOCIAL AS NOME_FANTASIA, E.ENDERECO, E.NUMERO, "
    "E.CIDADE AS MUNICIPIO, NULL AS BAIRRO, E.UF AS ESTADO, E.CEP, NULL AS LATITUDE, NULL AS LONGITUDE, NULL AS CNPJ, "
    "NULL AS CODIGO_MUNICIPIO_IBGE, 'DEMAIS PERCURSOS' AS PROJETO, 'DIVERSOS' AS TIPO_CARGA, NULL AS VALOR, "
    "NULL AS ORDEM_CARREGAMENTO "
    "FROM VORKA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "UNION ALL "
    "SELECT 1, C.CODIGO_CLIENTE, SUBSTR(" SEM_CEDILHA_TIL("C.RAZAO_SOCIAL") ", 1, 60), "
    "SUBSTR(TRIM(" SEM_CEDILHA_TIL(LOCAL_APISUL("ENDERECO")) "), 1, 49 - LENGTH(" NUMERO_LOCAL ")) || ',' || "
    NUMERO_LOCAL ", "
    LOCAL_APISUL("NUMERO") ", SUBSTR(" LOCAL_APISUL("CIDADE") ", 1, 30), SUBSTR(" LOCAL_APISUL("BAIRRO") ", 1, 30), "
    LOCAL_APISUL("UF") ", \"VORKA.SO_NUMERO\"(" LOCAL_APISUL("CEP") "), SUBSTR(" LOCAL_APISUL("LATITUDE") ", 1, 10), "
    "SUBSTR(" LOCAL_APISUL("LONGITUDE") ", 1, 10), "
    "SUBSTR(REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', ''), 1, 14), "
    "(SELECT MAX(CI.CODIGO_MUNICIPIO_IBGE) FROM VORKA_FIN.CIDADE CI WHERE CI.UF = " LOCAL_APISUL("UF") " "
    " AND UPPER(CI.DESCRICAO) = UPPER(" LOCAL_APISUL("CIDADE") ")), "
    "'DEMAIS PERCURSOS', 'DIVERSOS', "
    "SUM((SELECT SUM(N.VALOR_TOTAL) FROM VORKA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), "
    "P.ORDEM_CARREGAMENTO "
    "FROM VORKA_VEN.PEDIDO P "
    "JOIN VORKA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
    "LEFT JOIN VORKA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "
    "WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    "AND " LOCAL_APISUL("UF") " IS NOT NULL AND UPPER(" LOCAL_APISUL("UF") ") <> 'EX' "
    "GROUP BY C.CODIGO_CLIENTE, L.SEQUENCIAL_LOCAL_ENTREGA, P.ORDEM_CARREGAMENTO "
    "ORDER BY PARTE, ORDEM_CARREGAMENTO DESC NULLS FIRST";
#undef NUMERO_LOCAL
#undef SEM_CEDILHA_TIL
#undef LOCAL_APISUL

// The plan's reference and status on the shipment.
const char* const kGravaSmp =
    "UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 7, ID_INTEGRACAO_APISUL = :REFERENCIA "
    "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";
const char* const kLiberaSmp =
    "UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 0, ID_INTEGRACAO_APISUL = NULL "
    "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

// Plan statuses after which the shipment may carry a new plan.
bool planoEncerrado(const QString& status)
{
    return status == QLatin1String("Cancelada") || status == t("Não aprovada") || status == QLatin1String("Recusada");
}

// A request as it may be kept and logged: the token element's content left out.
QString semToken(const QString& requisicao)
{
    static const QRegularExpression token(
        QStringLiteral("(<(?:[A-Za-z_][\\w.-]*:)?token(?:\\s[^>]*)?>)[^<]*(</(?:[A-Za-z_][\\w.-]*:)?token\\s*>)"));
    QString saida = requisicao;
    return saida.replace(token, QStringLiteral("\\1\\2"));
}

template <class Lista>
QStringList linhasMensagens(const Lista& mensagens, const char* separador)
{
    QStringList linhas;
    for (const auto& m : mensagens)
        linhas << t("Código: ") + QString::number(m->Codigo()) + QString::fromUtf8(separador) + m->Mensagem();
    return linhas;
}

// The three operations as steps: the identifier of their log rows, how their
// failure line begins and the green line of their success.
const Passo kInsereSmp{.falha = {.texto = "Erro: "}, .sucesso = "SMP Inserido", .identificador = "InsereSMP"};
const Passo kBuscaSmp{.falha = {.texto = "Erro: "}, .identificador = "BuscaSMP"};
const Passo kCancelaSmp{.falha = {.texto = "Erro: "},
                        .sucesso = "Cancelamento SMP Concluído",
                        .identificador = "CancelamentoSMP"};

// The departure's time of day from the shipment's departure time, written as
// "HH:MM[:SS]" or as a date and time; none is midnight.
QTime horaDeSaida(const QString& lido)
{
    const QString hora = lido.trimmed().contains(QLatin1Char(' ')) ? lido.trimmed().section(QLatin1Char(' '), 1, 1)
                                                                     : lido.trimmed();
    if (hora.isEmpty())
        return QTime(0, 0);
    for (const char* formato : {"HH:mm:ss", "HH:mm"}) {
        const QTime t = QTime::fromString(hora, QString::fromLatin1(formato));
        if (t.isValid())
            return t;
    }
    throw Erro(QStringLiteral("Hora de saída do romaneio inválida: %1").arg(lido));
}

// One record of a list per row of a query; none without rows.
template <class Lista, class Preenche>
std::optional<Lista> porLinha(db::Query& q, Preenche preenche)
{
    if (q.isEmpty())
        return std::nullopt;
    using Item = typename Lista::value_type::element_type;
    Lista lista;
    for (q.first(); !q.eof(); q.next()) {
        auto item = std::make_unique<Item>();
        preenche(q, *item);
        lista.push_back(std::move(item));
    }
    return lista;
}

} // namespace

// One ApisulLog operation on the window: its queries, its pane text and its
// log rows under the registry row the authentication opened ("SMP").
class Apisul::Operacao {
public:
    Operacao(Apisul& apisul, const Passo& passo)
        : a(apisul), m_passos(apisul.m_passos), m_passo(passo), m_inicio(m_passos.linhasNoPainel())
    {
    }

    Apisul& a;

    void abreStatus() { m_passos.abreDoRomaneio(a.Q_ValidaStatusRomaneio); }

    QString romaneio() const { return numero(m_passos.campos().vSequencialRomaneio); }

    // The service token of the registry row, as the service takes it.
    qint32 tokenDoRegistro()
    {
        const QString lido = m_passos.campoDoRegistro("TOKEN").toString().trimmed();
        m_passos.mascara().adiciona(lido);
        bool ok = false;
        const int valor = lido.toInt(&ok);
        if (!ok)
            throw Erro(t("O token da ApisulLog no Console de Integração não é um número inteiro."));
        m_passos.campos().token = valor;
        return valor;
    }

    // A query or cancellation of the plan the shipment's reference names.
    template <class Pedido>
    std::unique_ptr<Pedido> pedidoDoPlano() const
    {
        const auto [numeroSmp, anoSmp] = referencia();
        auto pedido = std::make_unique<Pedido>();
        pedido->SetNumeroSMP(numeroSmp);
        pedido->SetAnoSMP(anoSmp);
        return pedido;
    }

    void linhas(const QStringList& textos, const QColor& cor)
    {
        for (const QString& l : textos)
            m_passos.exibirLog(l, cor);
    }

    void registra(int status, const QString& envio, const QString& retorno)
    {
        m_passos.RegistrarLogIntegracao(m_passos.campoDoRegistro("NOME_RECURSO").toString(), 0,
                                        m_passos.campoDoRegistro("ID_INTEGRACAO_API").toDouble(), status, romaneio(),
                                        envio, retorno, t(m_passo.identificador));
    }
    // The row of an outcome the pane shows: what this operation wrote on it.
    void registraPainel(int status, const QString& envio = {})
    {
        registra(status, envio, m_passos.painelDesde(m_inicio));
    }
    // A failure: "Erro: " and the reason in red, and its row.
    void falha(const std::exception& e, int status, const QString& envio = {})
    {
        const QString erro = t(m_passo.falha.texto) + mensagemDe(e);
        m_passos.exibirLog(erro, Passos::corVermelha());
        registra(status, envio, erro);
    }

    // The shipment's plan reference; none writes the blue line.
    bool comPlano()
    {
        abreStatus();
        if (!texto(a.Q_ValidaStatusRomaneio, "NUMEROSMP").isEmpty())
            return true;
        m_passos.exibirLog(t("Romaneio não possui SMP, necessita ser enviado"), Passos::corAzul());
        return false;
    }

    // Calls the service. A call that fails, or whose answer brings no result,
    // writes its failure with `statusFalha` (and, for the insertion, the request
    // captured) and ends the operation with the silent abort.
    template <class Chamada>
    auto chama(const char* operacao, int statusFalha, bool comRequisicao, Chamada chamada) -> decltype(chamada())
    {
        try {
            auto r = chamada();
            if (!r)
                throw Erro(t("A resposta da ApisulLog não trouxe o resultado de ") + QString::fromLatin1(operacao)
                           + QLatin1Char('.'));
            return r;
        } catch (const std::exception& e) {
            falha(e, statusFalha, comRequisicao ? a.mmRequest.toPlainText() : QString());
            Abort();
        }
    }

    // The refusal of an answer with TransacaoOk false: its error messages in red.
    template <class Resposta>
    void recusada(const Resposta& r, const QString& envio = {})
    {
        linhas(linhasMensagens(r.MensagensErro(), " - Mensagem: "), Passos::corVermelha());
        registraPainel(400, envio);
    }

    void liberaRomaneio()
    {
        dataBase().execSql(QString::fromUtf8(kLiberaSmp),
                           {{QStringLiteral("SEQUENCIAL_ROMANEIO"), m_passos.campos().vSequencialRomaneio}});
    }

    // A client of the service for one call with the window's deadline.
    std::unique_ptr<smp::ISMPProxy> servico(soap::HttpRIO* componente = nullptr) const
    {
        auto s = smp::GetISMP(false, QString(), componente);
        s->rio().setTempoLimiteMs(m_passos.campos().tempoLimiteMs);
        return s;
    }

    std::unique_ptr<smp::SMPModeloIntegracao2> montaPlano();

private:
    // The plan number and year of the shipment's reference, as the service takes them.
    std::pair<qint32, qint16> referencia() const
    {
        const QString numeroSmp = texto(a.Q_ValidaStatusRomaneio, "NUMEROSMP");
        const QString anoSmp = texto(a.Q_ValidaStatusRomaneio, "ANOSMP");
        bool okNumero = false;
        bool okAno = false;
        const qint32 n = numeroSmp.toInt(&okNumero);
        const int a = anoSmp.toInt(&okAno);
        if (!okNumero || !okAno || a < 0 || a > 32767)
            throw Erro(t("Referência de SMP inválida no romaneio ") + romaneio() + QStringLiteral(": ") + numeroSmp
                       + QLatin1Char('/') + anoSmp);
        return {n, static_cast<qint16>(a)};
    }

    Passos& m_passos;
    const Passo& m_passo;
    int m_inicio;
};

// The plan of the shipment as the service takes it.
std::unique_ptr<smp::SMPModeloIntegracao2> Apisul::Operacao::montaPlano()
{
    m_passos.abreDoRomaneio(a.Q_RomaneioApisul);
    // Without its carrier or its departure date the plan would go out with
    // empty values and a start in 1899: nothing is sent.
    if (a.Q_RomaneioApisul.isEmpty())
        throw Erro(t("Romaneio ") + romaneio() + t(" sem transportadora informada, verifique o romaneio."));
    const QDate saida = a.Q_RomaneioApisul.fieldByName(QStringLiteral("DATA_SAIDA")).asDate();
    if (!saida.isValid())
        throw Erro(t("Romaneio ") + romaneio() + t(" sem data de saída informada, verifique o romaneio."));

    auto plano = std::make_unique<smp::SMPModeloIntegracao2>();
    // Local time of the departure, as the shipment holds it, without an offset.
    plano->SetDataInicioViagem(soap::TXSDateTime::criar(
        saida.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T')
        + horaDeSaida(texto(a.Q_RomaneioApisul, "HORARIO_SAIDA")).toString(QStringLiteral("HH:mm:ss"))));
    m_passos.abreDoRomaneio(a.Q_TipoOPeracaoApisul, {{QStringLiteral("ID_TIPO_OPERACAO_TRANSP"),
                                                     campo(a.Q_RomaneioApisul, "ID_TIPO_OPERACAO_TRANSP")}});
    plano->SetIdTipoOperacao(static_cast<qint16>(campo(a.Q_TipoOPeracaoApisul, "CODIGO_INTEGRACAO_APISULLOG").toInt()));
    plano->SetCNPJEmbarcador(texto(m_passos.parametros(), "CNPJ_EMBARCADOR_APISULLOG"));
    plano->SetCNPJTransportadora(texto(a.Q_RomaneioApisul, "TRANSPORTADORA_CNPJ"));
    plano->SetObservacao(texto(a.Q_RomaneioApisul, "OBSERVACOES"));

    // The vehicle (with its tracker) and its trailers.
    m_passos.abreDoRomaneio(a.Q_VeiculoApisul);
    if (auto veiculos = porLinha<smp::ArrayOfVeiculoModeloIntegracao>(a.Q_VeiculoApisul, [](const db::Query& q, auto& v) {
            const bool cavalo = texto(q, "TIPO") == QLatin1String("PLACA_VEICULO");
            v.SetEmitenteCNPJ(texto(q, "TRANSPORTADORA_CNPJ"));
            v.SetIdTipoClassificacao(cavalo ? 1 : 2);
            v.SetTipoVeiculo(texto(q, "TIPOFROTA"));
            v.SetIdPerfil(1);
            v.SetIdTipoFaturamento(2);
            v.SetPlaca(texto(q, "PLACA"));
            v.SetAutonomo(true);
            if (!cavalo)
                return;
            auto r = std::make_unique<smp::RastreadorModeloIntegracao2>();
            r->SetIdFabricante(campo(q, "ID_FABRICANTE").toInt());
            r->SetEmitenteCNPJ(texto(q, "TRANSPORTADORA_CNPJ"));
            r->SetNumero(texto(q, "RASTREADOR"));
            r->SetIdTipoComunicacao(static_cast<quint8>(campo(q, "ID_TIPO_COMUNICACAO").toUInt()));
            smp::ArrayOfRastreadorModeloIntegracao rastreadores;
            rastreadores.push_back(std::move(r));
            v.SetRastreadores(std::move(rastreadores));
        }))
        plano->SetVeiculos(std::move(*veiculos));

    m_passos.abreDoRomaneio(a.Q_MotoristaApisul);
    if (auto motoristas = porLinha<smp::ArrayOfMotoristaModeloIntegracao>(a.Q_MotoristaApisul, [](const db::Query& q, auto& m) {
            m.SetNome(texto(q, "MOTORISTA_NOME"));
            m.SetIdTipoMotorista(1);
            m.SetNumeroDocumento(texto(q, "CPF_CNPJ_MOTO"));
            m.SetIdTipoDocumento(static_cast<qint16>(campo(q, "TIPOMOTORISTA").toInt()));
        }))
        plano->SetMotoristas(std::move(*motoristas));

    m_passos.abreDoRomaneio(a.Q_LocalEntregaApisul);
    if (auto pontos = porLinha<smp::ArrayOfSMPPontoModeloIntegracao>(a.Q_LocalEntregaApisul, [](const db::Query& q, auto& p) {
            // The first row is the company's site; its street comes without the
            // number, which the delivery rows already carry.
            const bool empresa = q.recNo() == 0;
            p.SetIdentificador(texto(q, "CODIGO_CLIENTE") + QStringLiteral(" - ") + texto(q, "NOME_FANTASIA"));
            p.SetApelido(texto(q, "NOME_FANTASIA"));
            p.SetEndereco(empresa ? texto(q, "ENDERECO") + QLatin1Char(',') + texto(q, "NUMERO") : texto(q, "ENDERECO"));
            p.SetCidade(texto(q, "MUNICIPIO"));
            p.SetEstado(texto(q, "ESTADO"));
            p.SetPais(QStringLiteral("BR"));
            p.SetCEP(texto(q, "CEP"));
            p.SetTempoPermanencia(1);
            p.SetIdTipoPontoSMP(empresa ? 1 : 2);
            if (empresa)
                return;
            auto c = std::make_unique<smp::SMPPontoCargaModeloIntegracao2>();
            c->SetProjeto(texto(q, "PROJETO"));
            c->SetTipoCarga(texto(q, "TIPO_CARGA"));
            // A point whose orders have no invoice has no value to send.
            const QString valor = texto(q, "VALOR");
            if (!valor.isEmpty())
                c->SetValorCarga(soap::TXSDecimal::criar(comPonto(valor)));
            smp::ArrayOfSMPPontoCargaModeloIntegracao cargas;
            cargas.push_back(std::move(c));
            p.SetCargas(std::move(cargas));
        }))
        plano->SetPontos(std::move(*pontos));
    return plano;
}


Apisul::Apisul(Passos& passos, db::Query& statusRomaneio, soap::HttpRIO& httprio, QPlainTextEdit& mmRequest)
    : m_passos(passos), Q_ValidaStatusRomaneio(statusRomaneio), HTTPRIO(httprio), mmRequest(mmRequest),
      Q_RomaneioApisul(dataBase()), Q_TipoOPeracaoApisul(dataBase()), Q_VeiculoApisul(dataBase()),
      Q_MotoristaApisul(dataBase()), Q_LocalEntregaApisul(dataBase())
{
    Q_RomaneioApisul.setSql(QString::fromUtf8(kRomaneioApisul));
    Q_TipoOPeracaoApisul.setSql(QString::fromUtf8(kTipoOperacaoApisul));
    Q_VeiculoApisul.setSql(QString::fromUtf8(kVeiculoApisul));
    Q_MotoristaApisul.setSql(QString::fromUtf8(kMotoristaApisul));
    Q_LocalEntregaApisul.setSql(QString::fromUtf8(kLocalEntregaApisul));
}

Apisul::~Apisul() = default;

void Apisul::HTTPRIOBeforeExecute(const QString&, QByteArray& SOAPRequest)
{
    // A copy is kept; the request itself goes out as it is.
    mmRequest.setPlainText(m_passos.semSegredos(semToken(QString::fromUtf8(SOAPRequest))));
}

void Apisul::btnApisulEnviaClick()
{
    Operacao op(*this, kInsereSmp);
    op.abreStatus();
    if (!texto(Q_ValidaStatusRomaneio, "ANOSMP").isEmpty()) {
        m_passos.exibirLog(QStringLiteral("Romaneio já possui SMP"), Passos::corVerde());
        return;
    }
    // What a failure logs as sent is this run's request, or nothing.
    mmRequest.clear();
    try {
        m_passos.exibirLog(QStringLiteral("Enviando Romaneio:") + op.romaneio(), Passos::corPreta());
        const qint32 tokenSmp = op.tokenDoRegistro();
        const auto plano = op.montaPlano();

        HTTPRIO.setAntesDeExecutar(
            [this](const QString& operacao, QByteArray& requisicao) { HTTPRIOBeforeExecute(operacao, requisicao); });
        const auto r = op.chama("InsereSMP", 500, true,
                                [&] { return op.servico(&HTTPRIO)->InsereSMP(tokenSmp, plano.get()); });
        const QString enviado = mmRequest.toPlainText();
        if (!r->TransacaoOk()) {
            op.recusada(*r, enviado);
            return;
        }
        // The plan is the service's once it has a number: the shipment records
        // it whatever messages came with it, or the next press would send a
        // second plan.
        const bool comNumero = r->NumeroSMP() > 0 && r->AnoSMP() > 0;
        if (comNumero)
            op.linhas({QString::number(r->NumeroSMP()), QString::number(r->AnoSMP())}, Passos::corAzul());
        op.linhas(linhasMensagens(r->MensagensSucesso(), " - "), Passos::corVerde());
        if (comNumero)
            dataBase().execSql(QString::fromUtf8(kGravaSmp),
                               {{QStringLiteral("REFERENCIA"),
                                 QString::number(r->NumeroSMP()) + QLatin1Char('/') + QString::number(r->AnoSMP())},
                                {QStringLiteral("SEQUENCIAL_ROMANEIO"), m_passos.campos().vSequencialRomaneio}});
        op.linhas(linhasMensagens(r->MensagensAviso(), " - "), Passos::corAzul());
        if (!comNumero) {
            m_passos.exibirLog(t("A ApisulLog não informou o número do SMP; o romaneio não foi atualizado."),
                               Passos::corVermelha());
            op.registraPainel(400, enviado);
            return;
        }
        m_passos.exibirLog(t(kInsereSmp.sucesso), Passos::corVerde());
        op.registraPainel(200, enviado);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        op.falha(e, 500, mmRequest.toPlainText());
    }
}

void Apisul::btnApisulBuscaClick()
{
    Operacao op(*this, kBuscaSmp);
    if (!op.comPlano())
        return;
    m_passos.exibirLog(QStringLiteral("Iniciando Busca Romaneio:") + op.romaneio(), Passos::corPreta());
    const qint32 tokenSmp = op.tokenDoRegistro();
    const auto busca = op.pedidoDoPlano<smp::BuscaSMPModeloIntegracao2>();
    const auto r = op.chama("BuscaSMP", 500, false, [&] { return op.servico()->BuscaSMP(tokenSmp, busca.get()); });
    if (!r->TransacaoOk()) {
        op.recusada(*r);
        return;
    }
    const smp::SMPModeloIntegracao2* plano = r->SMP();
    if (!plano) {
        m_passos.exibirLog(t("A ApisulLog não retornou o SMP ") + QString::number(busca->NumeroSMP()) + QLatin1Char('/')
                               + QString::number(busca->AnoSMP()) + QLatin1Char('.'),
                           Passos::corVermelha());
        op.registraPainel(400);
        return;
    }
    m_passos.exibirLog(plano->Status(), Passos::corVerde());
    if (planoEncerrado(plano->Status())) {
        m_passos.exibirLog(t("Executando update para reutilização do SMP"), Passos::corAzul());
        op.liberaRomaneio();
        m_passos.exibirLog(t("Update concluído"), Passos::corVerde());
    }
    op.registraPainel(200);
}

void Apisul::btnApisulCancelaClick()
{
    Operacao op(*this, kCancelaSmp);
    const qint32 tokenSmp = op.tokenDoRegistro();
    if (!op.comPlano())
        return;
    m_passos.exibirLog(QStringLiteral("Cancelando Romaneio:") + op.romaneio(), Passos::corPreta());
    const auto cancela = op.pedidoDoPlano<smp::CancelaSMPModeloIntegracao2>();
    // A cancellation that could not be made is logged as the client's.
    const auto r =
        op.chama("CancelaSMP", 400, false, [&] { return op.servico()->CancelaSMP(tokenSmp, cancela.get()); });
    if (!r->TransacaoOk()) {
        op.recusada(*r);
        return;
    }
    // A plan the service did not cancel stays on the shipment, silently.
    if (!r->SMPCancelada())
        return;
    op.liberaRomaneio();
    // The row keeps what the pane showed before the closing line.
    op.registraPainel(200);
    m_passos.exibirLog(t(kCancelaSmp.sucesso), Passos::corVerde());
}

} // namespace rot::monitoramento
