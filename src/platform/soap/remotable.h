#pragma once
// The remotable base of every data contract and the value classes that keep
// their lexical text: a decimal or a date-time read from the wire is written
// back exactly as it arrived, with no round trip through a binary number.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace soap {

class TRemotable {
public:
    TRemotable() = default;
    virtual ~TRemotable();
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;

    // Called at the end of every destruction, after the object's own members
    // were freed; lets diagnostics follow the order in which a tree is torn down.
    using ObservadorDestruicao = void (*)(const TRemotable*);
    static void definirObservadorDestruicao(ObservadorDestruicao observador);
};

// xs:decimal kept as its lexical form.
class TXSDecimal : public TRemotable {
public:
    TXSDecimal();
    // Raises rot::Erro when the text is not an xs:decimal.
    explicit TXSDecimal(const QString& texto);
    static std::unique_ptr<TXSDecimal> criar(const QString& texto);

    const QString& DecimalString() const { return m_texto; }
    void setDecimalString(const QString& texto);
    double toDouble() const;

    static bool lexicoValido(const QString& texto);

private:
    QString m_texto;
};

// xs:dateTime kept as its lexical form.
class TXSDateTime : public TRemotable {
public:
    TXSDateTime();
    // Raises rot::Erro when the text is not an xs:dateTime.
    explicit TXSDateTime(const QString& texto);
    static std::unique_ptr<TXSDateTime> criar(const QString& texto);
    static std::unique_ptr<TXSDateTime> de(const QDateTime& valor);

    const QString& NativeToXS() const { return m_texto; }
    void XSToNative(const QString& texto);
    QDateTime AsDateTime() const;

    static bool lexicoValido(const QString& texto);

private:
    QString m_texto;
};

// A variant (xs:anyType): nil, one value of a simple XML Schema type kept as
// the type's local name ("string", "int", "decimal", ...) and its lexical text,
// a list of variants, or a packet of bytes. A default-constructed value is nil.
// Lists and byte packets travel only in rpc-style messages (the data packets
// of a provider protocol); a document-style message carries simple values.
class AnyType {
public:
    enum class Forma { Nulo, Simples, Lista, Bytes };

    AnyType() = default;
    AnyType(const QString& tipoXsd, const QString& texto);

    static AnyType texto(const QString& valor) { return AnyType(QStringLiteral("string"), valor); }
    static AnyType inteiro(qint64 valor);
    static AnyType booleano(bool valor);
    static AnyType decimal(const QString& lexico) { return AnyType(QStringLiteral("decimal"), lexico); }
    static AnyType lista(std::vector<AnyType> itens);
    static AnyType bytes(const QByteArray& dados);

    Forma forma() const { return m_forma; }
    bool nulo() const { return m_forma == Forma::Nulo; }
    // Simple values: empty type when the value arrived without a type attribute.
    const QString& tipoXsd() const { return m_tipo; }
    const QString& valor() const { return m_texto; }
    const std::vector<AnyType>& itens() const { return m_itens; }
    const QByteArray& dados() const { return m_dados; }

    friend bool operator==(const AnyType& a, const AnyType& b) = default;

private:
    Forma m_forma = Forma::Nulo;
    QString m_tipo;
    QString m_texto;
    std::vector<AnyType> m_itens;
    QByteArray m_dados;
};

// A stream body (xs:base64Binary) of namespace Message.
struct StreamBody {
    QByteArray dados;
};

} // namespace soap
