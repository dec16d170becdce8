#pragma once
// Simple values as the writer puts them on the wire and the readers take them
// back, shared by the document/literal and the rpc/encoded paths, and the
// staging of values read for a caller's variables.
//
// A value lives in a "slot" of the form tipos.h gives each kind: QString for a
// string, qint32 for an int, std::unique_ptr<TXSDecimal> for a decimal, the
// enumeration field itself (through EnumInfo) for an enumeration, and so on.
#include "platform/soap/remotable.h"
#include "platform/soap/tipos.h"

#include <QString>
#include <QStringView>
#include <memory>

namespace soap {

// Where a value stands, for the texts of errors and warnings ("O membro Peso
// de CargaIntegracao", "... (item 2)"): kept as its parts and made into text
// only when a text names it. Writing or reading a record goes through every
// member and almost none fails; composing the text for each of them cost a
// quarter of the work. It refers to what it was made from: it lives no longer
// than the call it is handed down.
class Contexto {
public:
    // A text made already.
    Contexto(const QString& texto) : m_texto(&texto) {}
    // "O membro <nome> de <classe>".
    static Contexto membro(const char* nome, const char* classeXml);
    // "<this> (item <indice>)".
    Contexto item(qsizetype indice) const;
    QString texto() const;

private:
    Contexto() = default;
    const QString* m_texto = nullptr;
    const char* m_membro = nullptr;
    const char* m_classe = nullptr;
    const Contexto* m_todo = nullptr;
    qsizetype m_indice = 0;
};

} // namespace soap

namespace soap::valores {

// True for the kinds written as one text (not contracts, arrays or variants).
bool simples(Tipo tipo);

// Local name of the XML Schema type of a simple kind ("int", "base64Binary").
QString tipoXsd(Tipo tipo);

// Raises rot::Erro naming `contexto` when the text holds a character an XML
// 1.0 document cannot carry (U+0000 to U+0008, U+000B, U+000C, U+000E to
// U+001F, U+FFFE, U+FFFF, half a surrogate pair). The text itself never
// reaches the message: it may be a password.
void conferirTextoXml(QStringView texto, const Contexto& contexto);

// The lexical text of the simple value in a slot. Raises rot::Erro for an
// enumeration ordinal outside its type and for an object kind without object.
QString texto(Tipo tipo, const EnumInfo* enumeracao, const void* slot, const Contexto& contexto);

// Stores the value of a text into a slot. Raises rot::Erro when the text is no
// value of the kind (also a number outside the kind's range); returns false,
// with a warning in `aviso`, when an enumeration text is no value of its type
// (the slot is left as it was). With `ordinalCru` an enumeration's slot is a
// plain int that receives the ordinal (see Temporario).
bool lerTexto(Tipo tipo, const EnumInfo* enumeracao, const QString& texto, void* slot, const Contexto& contexto,
              QString* aviso, bool ordinalCru = false);

// A value read for a caller's variable, held until the whole answer was read.
class Temporario {
public:
    Temporario(Tipo tipo, const ClasseInfo* classe, const EnumInfo* enumeracao);

    // The slot the readers fill; for an enumeration its ordinal (an int), for
    // a contract the object in `objeto`.
    void* slot();
    Tipo tipo() const { return m_tipo; }
    const ClasseInfo* classe() const { return m_classe; }
    const EnumInfo* enumeracao() const { return m_enumeracao; }

    std::unique_ptr<TRemotable> objeto;

    // Moves the value into the caller's variable (a slot of the same kind).
    void aplicar(void* destino);

private:
    Tipo m_tipo;
    const ClasseInfo* m_classe;
    const EnumInfo* m_enumeracao;
    QString m_texto;
    qint64 m_inteiro = 0; // int, long, short, byte, unsigned byte and enumeration ordinals
    bool m_booleano = false;
    double m_duplo = 0;
    std::unique_ptr<TXSDecimal> m_decimal;
    std::unique_ptr<TXSDateTime> m_dataHora;
    AnyType m_variante;
    StreamBody m_corpo;
    qint32 m_int32 = 0;
    qint16 m_int16 = 0;
    qint8 m_int8 = 0;
    quint8 m_uint8 = 0;
};

// An array read for a caller's variable, held until the whole answer was read.
class ArrayTemporario {
public:
    explicit ArrayTemporario(const ArrayInfo& info) : m_info(info), m_array(info.criar()) {}
    ~ArrayTemporario() { m_info.destruir(m_array); }
    ArrayTemporario(const ArrayTemporario&) = delete;
    ArrayTemporario& operator=(const ArrayTemporario&) = delete;

    // The array the readers fill.
    void* slot() { return m_array; }
    // Moves the items into the caller's array, replacing what it held.
    void aplicar(void* destino) { m_info.mover(m_array, destino); }

private:
    const ArrayInfo& m_info;
    void* m_array;
};

} // namespace soap::valores
