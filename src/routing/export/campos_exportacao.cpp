#include "routing/export/campos_exportacao.h"

#include "platform/text/format_settings.h"

#include <cmath>

namespace rot {

void recusaCampo(const QString& registro, const QString& campo, const QString& valor, int tamanho)
{
    throw ErroCampoExportacao(
        QStringLiteral("Atenção! O %1 não pode ser exportado: o valor \"%2\" do campo \"%3\" não cabe nas %4 posições "
                       "do arquivo. Por favor verifique.")
            .arg(registro, valor, campo)
            .arg(tamanho));
}

QString TrimCampo(const QString& valor)
{
    qsizetype inicio = 0;
    qsizetype fim = valor.size();
    while (inicio < fim && valor.at(inicio).unicode() <= u' ')
        ++inicio;
    while (fim > inicio && valor.at(fim - 1).unicode() <= u' ')
        --fim;
    return valor.mid(inicio, fim - inicio);
}

QString CompletaEsquerda(const QString& texto, int tamanho, const QString& preenche)
{
    QString t = texto;
    if (!preenche.isEmpty()) {
        while (t.size() < tamanho)
            t.prepend(preenche);
    }
    return t.left(std::max(tamanho, 0));
}

QString CompletaDireita(const QString& texto, int tamanho, const QString& preenche)
{
    QString t = texto;
    if (!preenche.isEmpty()) {
        while (t.size() < tamanho)
            t.append(preenche);
    }
    return t.left(std::max(tamanho, 0));
}

QString FormataCampo(const QString& valor, QChar tipo, int tamanho, bool corta)
{
    QString t = TrimCampo(valor);
    if (t.size() < tamanho) {
        if (tipo == u'A')
            t.append(QString(tamanho - t.size(), QLatin1Char(' ')));
        else if (tipo == u'N')
            t.prepend(QString(tamanho - t.size(), QLatin1Char('0')));
    }
    if (corta)
        t.truncate(std::max(tamanho, 0));
    return t;
}

bool cabeNumero(const QString& valor, int tamanho)
{
    const QString t = TrimCampo(valor);
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        return false;
    if (t.size() <= tamanho)
        return true;
    const QString mantido = t.left(tamanho);
    QString cortado = t.mid(tamanho);
    if (!mantido.contains(u'.')) {
        if (!cortado.startsWith(u'.'))
            return false;
        cortado.remove(0, 1);
    }
    for (QChar c : cortado)
        if (c != u'0')
            return false;
    return true;
}

QString umPorCaractere(const QString& valor)
{
    bool temPar = false;
    for (QChar c : valor)
        if (c.isSurrogate())
            temPar = true;
    if (!temPar)
        return valor;
    QString t;
    t.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        if (c.isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate()) {
            t += u'?';
            ++i;
        } else if (c.isSurrogate()) {
            t += u'?';
        } else {
            t += c;
        }
    }
    return t;
}

QString semQuebras(const QString& valor)
{
    QString t = valor;
    for (QChar& c : t)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return t;
}

QString valorSeparado(const QString& valor)
{
    QString t = semQuebras(valor);
    t.replace(u';', u',');
    return t;
}

QString formataZeros(double valor, int inteiros, int decimais)
{
    const QString digitos = QString::number(std::fabs(valor), 'f', decimais);
    const qsizetype ponto = digitos.indexOf(u'.');
    QString parteInteira = ponto < 0 ? digitos : digitos.left(ponto);
    const QString parteDecimal = ponto < 0 ? QString() : digitos.mid(ponto + 1);
    if (parteInteira.size() < inteiros)
        parteInteira.prepend(QString(inteiros - parteInteira.size(), QLatin1Char('0')));
    QString out = parteInteira;
    if (decimais > 0)
        out += formatSettings().decimalSeparator + parteDecimal;
    bool zero = true;
    for (QChar c : digitos)
        if (c >= u'1' && c <= u'9')
            zero = false;
    if (std::signbit(valor) && !zero)
        out.prepend(u'-');
    return out;
}

QString sqlNumeroTexto(const QString& expressao, int casas)
{
    // printf('%.Nf') gives "0.50"; the host's picture has no leading zero, so a
    // rounded value below 1 loses the "0" in front of its point.
    const QString e = QStringLiteral("(%1)").arg(expressao);
    const QString n = QString::number(casas);
    return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL "
                          "WHEN ROUND(ABS(%1), %2) < 1 THEN "
                          "(CASE WHEN ROUND(%1, %2) < 0 THEN '-' ELSE '' END) || SUBSTR(printf('%.%2f', ROUND(ABS(%1), %2)), 2) "
                          "ELSE printf('%.%2f', ROUND(%1, %2)) END)")
        .arg(e, n);
}

QString textoNumero(const QVariant& valor, int casas)
{
    if (valor.isNull())
        return {};
    const int tipo = valor.metaType().id();
    if (tipo != QMetaType::Double && tipo != QMetaType::LongLong && tipo != QMetaType::Int)
        return valor.toString();
    // Rounded half away from zero, as the database rounds.
    const double escala = std::pow(10.0, casas);
    const double arredondado = std::round(std::fabs(valor.toDouble()) * escala) / escala;
    QString texto = QString::number(arredondado, 'f', casas);
    if (texto.startsWith(QLatin1String("0.")) || texto == QLatin1String("0"))
        texto.remove(0, 1);
    if (valor.toDouble() < 0 && arredondado != 0)
        texto.prepend(u'-');
    return texto;
}

QString carimboArquivo(const QDateTime& servidor)
{
    const FormatSettings& fs = formatSettings();
    QString texto = fs.formatDate(servidor.date());
    if (servidor.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + servidor.time().toString(fs.longTimeFormat);
    texto.remove(u'/');
    texto.remove(u':');
    texto.replace(u' ', u'_');
    return texto;
}

QString dataArquivo(const QDate& servidor)
{
    QString texto = formatSettings().formatDate(servidor);
    texto.replace(u'/', u'-');
    return texto;
}

} // namespace rot
