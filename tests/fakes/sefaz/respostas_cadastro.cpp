/*
 * Writes the registry's answers as XML text by plain concatenation: small helpers wrap a value in
 * an element, one renders an entry, and respostaCadastro frames the entries with the status and
 * the query's echo. The answers for one entry, several entries and a non-taxpayer go through
 * respostaCadastro with their own status code and text. respostaRegistroDemo sits on top and picks
 * among them by the digits of the tax number asked. Nothing is kept between calls, so an answer
 * depends on its arguments and the host's demo constants alone.
 */
#include "fakes/sefaz/respostas_cadastro.h"

#include "host/demo_sefaz.h"

#include <QDateTime>

namespace fakes {

namespace {

// Puts the value in as it stands. Free text has to pass through escapa first, or an "&" in a name
// would break the document.
QString elemento(const char* nome, const QString& valor)
{
    const QString n = QString::fromLatin1(nome);
    return QLatin1Char('<') + n + QLatin1Char('>') + valor + QStringLiteral("</") + n + QLatin1Char('>');
}

// Text in XML: the registry escapes the markup characters.
QString escapa(const QString& s) { return s.toHtmlEscaped(); }

// Lets masked and bare numbers compare equal: "12.345.678/0001-90" becomes "12345678000190".
QString digitos(const QString& s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}

QString bloco(const EntradaCadastro& e)
{
    QString b = QStringLiteral("<infCad>") + elemento("IE", e.ie) + elemento("CNPJ", digitos(e.cnpj))
                + elemento("UF", e.uf) + elemento("cSit", e.cSit) + elemento("indCredNFe", QStringLiteral("1"))
                + elemento("indCredCTe", QStringLiteral("4")) + elemento("xNome", escapa(e.nome));
    if (!e.fantasia.isEmpty())
        b += elemento("xFant", escapa(e.fantasia));
    b += elemento("xRegApur", escapa(e.regime)) + elemento("CNAE", e.cnae)
         + elemento("dIniAtiv", QStringLiteral("2009-05-04"));
    // Without an address the whole ender element is left out, not written empty.
    if (e.comEndereco) {
        b += QStringLiteral("<ender>") + elemento("xLgr", escapa(e.logradouro)) + elemento("nro", e.numero);
        if (!e.complemento.isEmpty())
            b += elemento("xCpl", escapa(e.complemento));
        b += elemento("xBairro", escapa(e.bairro)) + elemento("cMun", e.codigoMunicipio);
        // Only an empty city drops xMun. A placeholder such as "-" is still written, next to the
        // code in cMun.
        if (!e.municipio.isEmpty())
            b += elemento("xMun", escapa(e.municipio));
        b += elemento("CEP", e.cep) + QStringLiteral("</ender>");
    }
    return b + QStringLiteral("</infCad>");
}

} // namespace

// The name is read as UTF-8 so that accents survive, the registration and situation as Latin-1.
// Fields not set here, such as the state and the address, keep the defaults of the struct.
EntradaCadastro entradaCadastro(const QString& cnpj, const char* ie, const char* cSit, const char* nome)
{
    EntradaCadastro e;
    e.cnpj = cnpj;
    e.ie = QString::fromLatin1(ie);
    e.cSit = QString::fromLatin1(cSit);
    e.nome = QString::fromUtf8(nome);
    return e;
}

// Entries appear in the order given, and an empty list leaves just the header elements. The number
// echoed in the header is the one passed in, independent of the entries' own. Only motivo is
// escaped here, so cStat and uf must hold no markup.
QString respostaCadastro(const QString& cStat, const QString& motivo, const QString& uf, const QString& cnpj,
                         const std::vector<EntradaCadastro>& entradas)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>")
                  + elemento("verAplic", QStringLiteral("SVRS2026")) + elemento("cStat", cStat)
                  + elemento("xMotivo", escapa(motivo)) + elemento("UF", uf) + elemento("CNPJ", digitos(cnpj))
                  + elemento("dhCons", QStringLiteral("2026-03-10T10:00:00-03:00")) + elemento("cUF", QStringLiteral("31"));
    for (const EntradaCadastro& e : entradas)
        xml += bloco(e);
    return xml + QStringLiteral("</infCons></retConsCad>");
}

QString respostaUmCadastro(const EntradaCadastro& e)
{
    return respostaCadastro(QStringLiteral("111"), QStringLiteral("Consulta cadastro com uma ocorrência"), e.uf, e.cnpj,
                            {e});
}

// The state echoed is the first entry's. The empty check comes before front(), which is undefined
// on an empty vector.
QString respostaVariosCadastros(const QString& cnpj, const std::vector<EntradaCadastro>& entradas)
{
    return respostaCadastro(QStringLiteral("112"), QStringLiteral("Consulta cadastro com mais de uma ocorrência"),
                            entradas.empty() ? QStringLiteral("MG") : entradas.front().uf, cnpj, entradas);
}

QString respostaNaoContribuinte(const QString& cnpj, const QString& uf)
{
    return respostaCadastro(QStringLiteral("259"),
                            QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"), uf,
                            cnpj, {});
}

QString respostaRegistroDemo(const QString& cnpj, const QString& uf)
{
    const QString numero = digitos(cnpj);
    EntradaCadastro e;
    e.cnpj = numero;
    e.uf = uf;
    // For 12345678000190 the registration becomes "123456780" + "0099" and the name "CONTRIBUINTE
    // 12345678 LTDA", so the same number gets the same entry on each call.
    e.ie = numero.left(9) + QStringLiteral("0099");
    e.nome = QStringLiteral("CONTRIBUINTE ") + numero.left(8) + QStringLiteral(" LTDA");
    if (numero == digitos(QString::fromLatin1(host::kCnpjNaoHabilitado))) {
        e.cSit = QStringLiteral("0");
        e.nome = QStringLiteral("COMERCIO SUSPENSO & CIA LTDA");
        return respostaUmCadastro(e);
    }
    if (numero == digitos(QString::fromLatin1(host::kCnpjVariosCadastros))) {
        // Copied before e gets its own registration and name, so both entries share the tax number
        // and state. The disabled one goes first in the answer: a reader that takes the first
        // entry without looking at cSit gets the wrong one.
        EntradaCadastro baixada = e;
        baixada.cSit = QStringLiteral("0");
        baixada.ie = QStringLiteral("0620009990011");
        baixada.nome = QStringLiteral("FILIAL BAIXADA LTDA");
        e.ie = QString::fromLatin1(host::kIeVariosCadastros);
        e.nome = QStringLiteral("DISTRIBUIDORA DUAS INSCRIÇÕES LTDA");
        return respostaVariosCadastros(numero, {baixada, e});
    }
    if (numero == digitos(QString::fromLatin1(host::kCnpjNaoContribuinte)))
        return respostaNaoContribuinte(numero, uf);
    if (numero == digitos(QString::fromLatin1(host::kCnpjSoCodigoMunicipio))) {
        // Not empty, so xMun is written as "-" and the city can be told only from cMun, which
        // keeps its default.
        e.municipio = QStringLiteral("-");
        return respostaUmCadastro(e);
    }
    return respostaUmCadastro(e);
}

} // namespace fakes
