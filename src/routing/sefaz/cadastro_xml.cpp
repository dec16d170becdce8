/*
 * Cuts the registry's XML answer into a flat record by plain text search, without an XML parser.
 * preencheCadastro is the way in: an answer with an exception text yields only a reason, while any
 * other is narrowed to its first infCad block, from which GetValueTag and enderecoCadastro take
 * the fields. respostaDoRegistro reads the same status tag to decide whether a text counts as an
 * answer at all. A missing tag gives an empty string, never an error.
 */
#include "routing/sefaz/cadastro_xml.h"

#include "host_bridge/rotinas.h"
#include "platform/http/entidades_html.h"

namespace rot {

namespace {

// Decoding comes after the cut, so an encoded "&lt;" inside a name cannot be mistaken for a tag.
QString decodifica(const QString& tag, const QString& texto)
{
    return http::decodificaEntidadesHtml(GetValueTag(tag, texto));
}

QString textoAbre(const QString& tag) { return QLatin1Char('<') + tag + QLatin1Char('>'); }

// The manager reports its failures as "EspdManNFeException|reason;".
bool excecaoDoGerenciador(const QString& resposta)
{
    return FindString(QStringLiteral("EXCEPTION"), resposta) || FindString(QStringLiteral("EspdManNFeException"), resposta);
}

} // namespace

bool FindString(const QString& sub, const QString& texto) { return texto.contains(sub); }

QString GetValueTag(const QString& tag, const QString& texto)
{
    const QString abre = textoAbre(tag);
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    // Only the bare form matches: an opening tag with attributes or a self-closed one reads as
    // missing.
    const qsizetype inicio = texto.indexOf(abre);
    if (inicio < 0)
        return {};
    const qsizetype fim = texto.indexOf(fecha);
    const qsizetype conteudo = inicio + abre.size();
    // A missing closing tag (-1) and one placed before the content both fall below conteudo. In
    // "<UF>SP</UF>" conteudo is 4 and fim is 6, so two characters are taken.
    if (fim < conteudo)
        return {};
    return texto.mid(conteudo, fim - conteudo);
}

EnderecoCadastro enderecoCadastro(const QString& bloco, const QString& resposta, const QString& uf,
                                  const CidadePorCodigo& cidadePorCodigo)
{
    EnderecoCadastro e;
    e.Endereco = decodifica(QStringLiteral("xLgr"), bloco);
    const QString complemento = decodifica(QStringLiteral("xCpl"), bloco);
    if (!complemento.isEmpty())
        e.Endereco += QStringLiteral(", ") + complemento;
    e.Numero = GetValueTag(QStringLiteral("nro"), bloco);
    e.Bairro = decodifica(QStringLiteral("xBairro"), bloco);
    if (FindString(QStringLiteral("<xMun>"), resposta))
        e.Cidade = decodifica(QStringLiteral("xMun"), bloco);
    // Some registries give only the municipality code.
    if ((e.Cidade.isEmpty() || e.Cidade == QLatin1String("-")) && FindString(QStringLiteral("<cMun>"), resposta)
        && cidadePorCodigo)
        e.Cidade = cidadePorCodigo(GetValueTag(QStringLiteral("cMun"), bloco), uf);
    return e;
}

void preencheCadastro(const QString& resposta, TXMLCadastro& r, const CidadePorCodigo& cidadePorCodigo)
{
    if (excecaoDoGerenciador(resposta)) {
        QString motivo = resposta;
        // The longer word goes first: removing "EXCEPTION" without regard to case would otherwise
        // cut its tail and leave "EspdManNFe" in the reason.
        motivo.remove(QStringLiteral("EspdManNFeException"), Qt::CaseInsensitive);
        motivo.remove(QStringLiteral("EXCEPTION"), Qt::CaseInsensitive);
        motivo.remove(QLatin1Char('|'));
        motivo.remove(QLatin1Char(';'));
        r.SituacaoCadastro.clear();
        r.SituacaoRetorno.clear();
        r.MotivoRetorno = motivo.trimmed();
        return;
    }
    // Status and reason are searched in the whole answer, the rest only inside this block, so a UF
    // or CNPJ outside the entry is not picked up.
    const QString cadastro = GetValueTag(QStringLiteral("infCad"), resposta);
    r.SituacaoCadastro = GetValueTag(QStringLiteral("cSit"), cadastro);
    r.SituacaoRetorno = GetValueTag(QStringLiteral("cStat"), resposta);
    r.MotivoRetorno = GetValueTag(QStringLiteral("xMotivo"), resposta);
    r.Nome = decodifica(QStringLiteral("xNome"), cadastro);
    r.Fantasia = decodifica(QStringLiteral("xFant"), cadastro);
    r.CNPJ = GetValueTag(QStringLiteral("CNPJ"), cadastro);
    r.IE = GetValueTag(QStringLiteral("IE"), cadastro);
    r.UF = GetValueTag(QStringLiteral("UF"), cadastro);
    // r.UF must be filled by now, because the lookup by municipality code needs the state.
    const EnderecoCadastro e = enderecoCadastro(cadastro, resposta, r.UF, cidadePorCodigo);
    r.Endereco = e.Endereco;
    r.Numero = e.Numero;
    r.Bairro = e.Bairro;
    r.Cidade = e.Cidade;
    r.CEP = SomenteNumeros(GetValueTag(QStringLiteral("CEP"), cadastro));
    r.RegimeApuracao = GetValueTag(QStringLiteral("xRegApur"), cadastro);
    r.CNAE = GetValueTag(QStringLiteral("CNAE"), cadastro);
}

bool respostaDoRegistro(const QString& resposta)
{
    if (excecaoDoGerenciador(resposta))
        return false;
    const QString situacao = GetValueTag(QStringLiteral("cStat"), resposta);
    if (situacao.isEmpty())
        return false;
    return situacao != QLatin1String("112") || FindString(QStringLiteral("<infCad>"), resposta);
}

} // namespace rot
