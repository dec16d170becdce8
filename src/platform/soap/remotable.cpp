/*
 * Keeps decimals and date-times as trimmed text that has passed a pattern, and converts to a
 * number or QDateTime only on request. Constructors and factories taking text go through
 * setDecimalString or XSToNative, so the pattern check sits in one place for each class. The
 * AnyType factories set the form and the fields that go with it, leaving the others empty and the
 * text unchecked.
 */
#include "platform/soap/remotable.h"

#include "platform/core/errors.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace soap {

namespace {
TRemotable::ObservadorDestruicao g_observador = nullptr;

const QRegularExpression& padraoDecimal()
{
    // Compiled once, on first use. Digits may be missing on one side of the point: "5." and "+.5"
    // match, while "." and "1e3" do not.
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    return re;
}

const QRegularExpression& padraoDataHora()
{
    // Checks the range of each field separately, not the calendar: hour 23 matches and 24 does
    // not, and day 31 matches in any month. The fraction and the zone are optional.
    static const QRegularExpression re(QStringLiteral(
        R"(^-?\d{4,}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])T([01]\d|2[0-3]):[0-5]\d:[0-5]\d(\.\d+)?(Z|[+-]([01]\d|2[0-3]):[0-5]\d)?$)"));
    return re;
}
} // namespace

TRemotable::~TRemotable()
{
    // The derived part is already gone here, so the observer can use the pointer as an identity
    // but not downcast it.
    if (g_observador)
        g_observador(this);
}

void TRemotable::definirObservadorDestruicao(ObservadorDestruicao observador)
{
    g_observador = observador;
}

TXSDecimal::TXSDecimal() : m_texto(QStringLiteral("0")) {}

TXSDecimal::TXSDecimal(const QString& texto)
{
    setDecimalString(texto);
}

std::unique_ptr<TXSDecimal> TXSDecimal::criar(const QString& texto)
{
    return std::make_unique<TXSDecimal>(texto);
}

void TXSDecimal::setDecimalString(const QString& texto)
{
    const QString limpo = texto.trimmed();
    // Checked before the assignment, so a rejected text leaves the previous value in place. " 1.50
    // " is stored as "1.50", with its final zero.
    if (!lexicoValido(limpo))
        throw rot::Erro(QStringLiteral("Valor decimal inválido: \"%1\"").arg(texto));
    m_texto = limpo;
}

double TXSDecimal::toDouble() const
{
    return m_texto.toDouble();
}

bool TXSDecimal::lexicoValido(const QString& texto)
{
    return padraoDecimal().match(texto).hasMatch();
}

TXSDateTime::TXSDateTime() : m_texto(QStringLiteral("0001-01-01T00:00:00")) {}

TXSDateTime::TXSDateTime(const QString& texto)
{
    XSToNative(texto);
}

std::unique_ptr<TXSDateTime> TXSDateTime::criar(const QString& texto)
{
    return std::make_unique<TXSDateTime>(texto);
}

std::unique_ptr<TXSDateTime> TXSDateTime::de(const QDateTime& valor)
{
    // An invalid QDateTime formats as an empty text, which the pattern rejects, so this raises.
    return criar(valor.toString(Qt::ISODateWithMs));
}

void TXSDateTime::XSToNative(const QString& texto)
{
    const QString limpo = texto.trimmed();
    if (!lexicoValido(limpo))
        throw rot::Erro(QStringLiteral("Data e hora inválida: \"%1\"").arg(texto));
    m_texto = limpo;
}

QDateTime TXSDateTime::AsDateTime() const
{
    // QDateTime stops at milliseconds; finer fraction digits remain only in the text.
    return QDateTime::fromString(m_texto, Qt::ISODateWithMs);
}

bool TXSDateTime::lexicoValido(const QString& texto)
{
    return padraoDataHora().match(texto).hasMatch();
}

AnyType::AnyType(const QString& tipoXsd, const QString& texto)
    : m_forma(Forma::Simples), m_tipo(tipoXsd), m_texto(texto)
{
}

AnyType AnyType::lista(std::vector<AnyType> itens)
{
    AnyType v;
    v.m_forma = Forma::Lista;
    v.m_itens = std::move(itens);
    return v;
}

AnyType AnyType::bytes(const QByteArray& dados)
{
    AnyType v;
    v.m_forma = Forma::Bytes;
    v.m_dados = dados;
    return v;
}

AnyType AnyType::inteiro(qint64 valor)
{
    return AnyType(QStringLiteral("long"), QString::number(valor));
}

AnyType AnyType::booleano(bool valor)
{
    return AnyType(QStringLiteral("boolean"), valor ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace soap
