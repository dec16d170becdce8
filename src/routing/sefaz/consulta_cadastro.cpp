/*
 * Obtains the registry's answer for a tax number and state, and turns it into a record.
 * obtemCadastro drives the rest: it reads the company's parameters, tries the cache, and only on a
 * miss asks the kit or the manager, as mensageiro says. A fresh answer that qualifies is cached
 * before cadastro_xml reads it, with cidadePorCodigoMunicipio supplying city names from the
 * database. The configuration folder and the time limit are process-wide settings, so a change
 * affects later calls everywhere.
 */
#include "routing/sefaz/consulta_cadastro.h"

#include "host_bridge/data_module.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transacao.h"
#include "platform/nfekit/kit_nfe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace rot {

namespace {

constexpr int kTempoLimitePadraoMs = 12000;

// Returned by reference so that setter and reader share one value; an empty one stands for the
// program's own folder.
QString& pastaConfiguracaoNFe()
{
    static QString pasta;
    return pasta;
}

int& tempoLimite()
{
    static int ms = kTempoLimitePadraoMs;
    return ms;
}

// "a=1&b=2" with every value percent-encoded, so no value can add or change a parameter.
QString consultaCodificada(const QList<QPair<QString, QString>>& campos)
{
    QStringList partes;
    for (const auto& [nome, valor] : campos)
        partes << nome + QLatin1Char('=') + http::codificarValor(valor);
    return partes.join(QLatin1Char('&'));
}

// The charset an answer declares: a byte-order mark, else the charset of its
// Content-Type, else the encoding of its XML declaration, else UTF-8.
QByteArray codificacaoDeclarada(const QByteArray& corpo, const QByteArray& tipoConteudo)
{
    if (corpo.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    if (corpo.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (corpo.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    // The capture stops at a quote, a semicolon or a blank, so `text/xml; charset="ISO-8859-1"`
    // gives ISO-8859-1.
    static const QRegularExpression charset(QStringLiteral(";\\s*charset\\s*=\\s*\"?([^\";\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch doTipo = charset.match(QString::fromLatin1(tipoConteudo));
    if (doTipo.hasMatch())
        return doTipo.captured(1).toLatin1();
    static const QRegularExpression declaracao(
        QStringLiteral("^\\s*<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    // Latin-1 maps each byte to one character, which lets the declaration be read before the
    // charset is known. Only the first 256 bytes are searched, and the pattern is anchored to
    // their start.
    const QRegularExpressionMatch daDeclaracao = declaracao.match(QString::fromLatin1(corpo.left(256)));
    if (daDeclaracao.hasMatch())
        return daDeclaracao.captured(1).toLatin1();
    return "UTF-8";
}

// The answer's text read in the charset it declares.
QString textoDaResposta(const http::Resposta& resposta)
{
    const QByteArray codificacao = codificacaoDeclarada(resposta.corpo, resposta.cabecalho("Content-Type"));
    QStringDecoder decodificador(codificacao.constData());
    // The name comes from the other side and can be of any length, so the message carries at most
    // its first 40 bytes.
    if (!decodificador.isValid())
        throw Erro(QStringLiteral("A resposta do gerenciador NF-e está numa codificação desconhecida: %1.")
                       .arg(QString::fromLatin1(codificacao.left(40))));
    return decodificador.decode(resposta.corpo);
}

} // namespace

std::optional<ParametrosNFe> leParametrosNFe()
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral(
        "SELECT E.CNPJ AS CGC, E.UF AS UF, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA,\n"
        "       P.MENSAGEIRO, P.CAMINHO_CERTIFICADO, P.SENHA_CERTIFICADO\n"
        "FROM VORKA_FIS.EMPRESA E\n"
        "JOIN VORKA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
        "WHERE E.CODIGO_EMPRESA = \"VORKA.PKG_VORKA.GET_EMPRESA\"()"));
    q.open();
    // The inner join gives no row for a company without parameters. That is kept apart from a row
    // with empty fields, because obtemCadastro reports it with a message of its own.
    if (q.isEmpty())
        return std::nullopt;
    auto campo = [&q](const char* nome) { return q.fieldByName(QString::fromLatin1(nome)).asString(); };
    ParametrosNFe p;
    p.cgc = campo("CGC");
    p.uf = campo("UF");
    p.host = campo("EDOC_HOST");
    p.porta = campo("EDOC_PORTA");
    p.grupo = campo("EDOC_GRUPO");
    p.usuario = campo("EDOC_USUARIO");
    p.senha = campo("EDOC_SENHA");
    p.mensageiro = campo("MENSAGEIRO");
    p.caminhoCertificado = campo("CAMINHO_CERTIFICADO");
    p.senhaCertificado = campo("SENHA_CERTIFICADO");
    return p;
}

http::Requisicao requisicaoGerenciador(const ParametrosNFe& p, const QString& cnpj, const QString& uf)
{
    QString base = p.host.trimmed();
    if (!base.startsWith(QLatin1String("http")))
        base.prepend(QStringLiteral("http://"));
    base += QLatin1Char(':') + p.porta.trimmed();
    // Strict parsing makes illegal characters in the host or port yield an invalid URL instead of
    // one that Qt has silently repaired.
    QUrl url(base + QStringLiteral("/ManagerAPIWeb/nfe/conscad"), QUrl::StrictMode);
    // Two tax numbers travel here: `cnpj` is the company that asks, `CNPJConsCad` the one looked
    // up. Swapping them would query the company itself.
    url.setQuery(consultaCodificada({{QStringLiteral("grupo"), p.grupo},
                                     {QStringLiteral("cnpj"), p.cgc},
                                     {QStringLiteral("CNPJConsCad"), cnpj},
                                     {QStringLiteral("UF"), uf}}),
                 QUrl::StrictMode);

    http::Requisicao r;
    r.metodo = "GET";
    r.url = url;
    // The limit holds in every mode, so an unanswering manager never keeps
    // the check waiting longer than that.
    r.tempoLimiteMs = tempoLimiteGerenciadorMs();
    // User and password leave the program only in this mode; the others send the bare request.
    if (p.mensageiro == QLatin1String("M")) {
        r.definirCabecalho("encode", "true");
        r.definirCabecalho("cnpj", p.cgc.toUtf8());
        r.definirCabecalho("grupo", p.grupo.toUtf8());
        r.autenticacao = http::Autenticacao::basica(p.usuario, p.senha);
    }
    return r;
}

QString consultaGerenciador(const ParametrosNFe& p, const QString& cnpj, const QString& uf)
{
    const http::Resposta resposta = http::Cliente().executar(requisicaoGerenciador(p, cnpj, uf));
    // Checked before decoding, so the body of an error page is never read as a registry answer.
    if (!resposta.sucesso())
        throw Erro(QStringLiteral("O gerenciador NF-e respondeu com o status HTTP %1.").arg(resposta.status));
    return textoDaResposta(resposta);
}

QString arquivoConfiguracaoNFe()
{
    const QString pasta =
        pastaConfiguracaoNFe().isEmpty() ? QCoreApplication::applicationDirPath() : pastaConfiguracaoNFe();
    return QDir(pasta).filePath(QStringLiteral("nfeConfig.ini"));
}

void setPastaConfiguracaoNFe(const QString& pasta) { pastaConfiguracaoNFe() = pasta; }

int tempoLimiteGerenciadorMs() { return tempoLimite(); }

// Negative values restore the default just as zero does, so a request always carries a positive
// limit.
void setTempoLimiteGerenciadorMs(int ms) { tempoLimite() = ms > 0 ? ms : kTempoLimitePadraoMs; }

void configuraNFe(nfekit::KitNFe& kit, const ParametrosNFe& p)
{
    const QString arquivo = arquivoConfiguracaoNFe();
    if (!QFileInfo(arquivo).isFile())
        return;
    kit.setAtualizaArquivoServidores(false);
    // The file is loaded before the company's values are set; in the reverse order, its contents
    // could replace the tax number, state or certificate from the database.
    kit.LoadConfig(arquivo);
    kit.setCNPJ(p.cgc);
    kit.setUF(p.uf);
    kit.setCaminhoCertificado(p.caminhoCertificado);
    kit.setSenhaCertificado(p.senhaCertificado);
}

QString consultaKit(const ParametrosNFe& p, const QString& cnpj, const QString& uf)
{
    const std::unique_ptr<nfekit::KitNFe> kit = nfekit::criaKitNFe();
    kit->setModoDiagnostico(false);
    // Repeated here because configuraNFe returns before its own call when there is no
    // configuration file.
    kit->setAtualizaArquivoServidores(false);
    configuraNFe(*kit, p);
    return kit->ConsultarCadastro(cnpj, QStringLiteral("CNPJ"), uf);
}

QString leCacheCadastro(const QString& cnpj, const QString& uf)
{
    db::Query q(dataBase());
    // The window is 24 hours back from the database's clock, not from midnight. The INSTR test is
    // only a coarse filter: the newest remaining row is then judged by respostaDoRegistro, and
    // older rows are not tried if it fails.
    q.setSql(QStringLiteral("SELECT XML FROM VORKA.CACHE_CADASTRO\n"
                            "WHERE CNPJ = :CNPJ AND UF = :UF AND DATA >= datetime(SYSDATE(), '-1 day')\n"
                            "  AND INSTR(XML, '<cStat>') > 0\n"
                            "ORDER BY DATA DESC"));
    q.param(QStringLiteral("CNPJ"), cnpj);
    q.param(QStringLiteral("UF"), uf);
    q.open();
    // An entry kept before no-answers were refused is no answer either.
    const QString xml = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("XML")).asString();
    return respostaDoRegistro(xml) ? xml : QString();
}

void gravaCacheCadastro(const QString& cnpj, const QString& uf, const QString& xml)
{
    db::Database& base = dataBase();
    db::Savepoint bloco(base);
    // With the clock at 15:00 on the 10th, the limit is 00:00 on the 8th. That lies well outside
    // the 24 hours leCacheCadastro reads, so no usable entry is dropped.
    base.execSql(QStringLiteral(
        "DELETE FROM VORKA.CACHE_CADASTRO WHERE DATA <= datetime(SYSDATE(), '-2 days', 'start of day')"));
    // Clearing the pair before the insert keeps a single row for it. The insert gives no DATA, so
    // the table has to supply the value that the reading and the purge depend on.
    base.execSql(QStringLiteral("DELETE FROM VORKA.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF"),
                 {{QStringLiteral("CNPJ"), cnpj}, {QStringLiteral("UF"), uf}});
    base.execSql(QStringLiteral("INSERT INTO VORKA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:CNPJ, :UF, :XML)"),
                 {{QStringLiteral("CNPJ"), cnpj}, {QStringLiteral("UF"), uf}, {QStringLiteral("XML"), xml}});
    bloco.commit();
}

QString cidadePorCodigoMunicipio(const QString& codigoMunicipio, const QString& uf)
{
    bool ok = false;
    // The column is compared with a number. Text that does not convert, such as an empty code or
    // "35x", gives no city without a query.
    const qlonglong codigo = codigoMunicipio.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    db::Query q(dataBase());
    // If several rows share the code and state, the lowest ID_CIDADE decides, which keeps the
    // result stable.
    q.setSql(QStringLiteral("SELECT DESCRICAO FROM VORKA_FIN.CIDADE\n"
                            "WHERE CODIGO_MUNICIPIO_IBGE = :CODIGO AND UF = :UF\n"
                            "ORDER BY ID_CIDADE"));
    q.param(QStringLiteral("CODIGO"), codigo);
    q.param(QStringLiteral("UF"), uf);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("DESCRICAO")).asString();
}

void obtemCadastro(const QString& cnpj, const QString& uf, TXMLCadastro& r)
{
    // The parameters and the cache are read outside the try block, so a database error there goes
    // up to the caller instead of into MotivoRetorno.
    const std::optional<ParametrosNFe> parametros = leParametrosNFe();
    if (!parametros) {
        r.SituacaoCadastro.clear();
        r.SituacaoRetorno.clear();
        r.MotivoRetorno = QStringLiteral("Parametros NFE não configurado para a empresa");
        return;
    }
    const QString emCache = leCacheCadastro(cnpj, uf);
    try {
        QString resposta = emCache;
        if (resposta.isEmpty()) {
            resposta = parametros->mensageiro == QLatin1String("N") ? consultaKit(*parametros, cnpj, uf)
                                                                     : consultaGerenciador(*parametros, cnpj, uf);
            // Stored before the cache write and the parsing, so the raw text stays available if
            // either of them throws. A request that throws leaves r.XML as it was.
            r.XML = resposta;
            // The size is counted in UTF-16 units: 4000 is still kept, 4001 is not. An answer left
            // out of the cache is used all the same, and the next lookup asks again.
            if (resposta.size() <= kTamanhoMaximoCache && respostaDoRegistro(resposta))
                gravaCacheCadastro(cnpj, uf, resposta);
        }
        // Also covers a cached answer, which skipped the block above.
        r.XML = resposta;
        preencheCadastro(resposta, r, cidadePorCodigoMunicipio);
    } catch (const std::exception& e) {
        // The statuses may already be filled when something throws, so they are emptied to keep a
        // failure from looking like a registry status.
        r.SituacaoCadastro.clear();
        r.SituacaoRetorno.clear();
        r.MotivoRetorno = mensagemDe(e);
    }
}

} // namespace rot
