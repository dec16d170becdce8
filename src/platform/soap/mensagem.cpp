// The values a typed proxy hands to a call, and what it expects back.
#include "platform/soap/mensagem.h"

namespace soap {

namespace {
// The Argumento factories build on this, directly or through another factory. `tipo` decides which
// field valor() points to, so a factory must fill the field that belongs to the kind it passes.
// The rest keeps its defaults: an in parameter, not nil, without descriptors.
Argumento base(const QString& nome, Tipo tipo)
{
    Argumento a;
    a.nome = nome;
    a.tipo = tipo;
    return a;
}
} // namespace

Argumento Argumento::string(const QString& nome, const QString& valor)
{
    Argumento a = base(nome, Tipo::String);
    a.texto = valor;
    return a;
}

Argumento Argumento::inteiro(const QString& nome, qint32 valor)
{
    Argumento a = base(nome, Tipo::Int);
    a.int32 = valor;
    return a;
}

Argumento Argumento::longo(const QString& nome, qint64 valor)
{
    Argumento a = base(nome, Tipo::Long);
    a.int64 = valor;
    return a;
}

Argumento Argumento::curto(const QString& nome, qint16 valor)
{
    Argumento a = base(nome, Tipo::Short);
    a.int16 = valor;
    return a;
}

Argumento Argumento::byte(const QString& nome, qint8 valor)
{
    Argumento a = base(nome, Tipo::Byte);
    a.int8 = valor;
    return a;
}

Argumento Argumento::byteSemSinal(const QString& nome, quint8 valor)
{
    Argumento a = base(nome, Tipo::UnsignedByte);
    a.uint8 = valor;
    return a;
}

Argumento Argumento::booleanoDe(const QString& nome, bool valor)
{
    Argumento a = base(nome, Tipo::Boolean);
    a.booleano = valor;
    return a;
}

// `nulo` alone tells nil from zero: an empty optional gives int32 0 with nulo true, while a given
// 0 gives int32 0 with nulo false.
Argumento Argumento::inteiroNulavel(const QString& nome, std::optional<qint32> valor)
{
    Argumento a = inteiro(nome, valor.value_or(0));
    a.nulo = !valor.has_value();
    return a;
}

Argumento Argumento::booleanoNulavel(const QString& nome, std::optional<bool> valor)
{
    Argumento a = booleanoDe(nome, valor.value_or(false));
    a.nulo = !valor.has_value();
    return a;
}

Argumento Argumento::duploDe(const QString& nome, double valor)
{
    Argumento a = base(nome, Tipo::Double);
    a.duplo = valor;
    return a;
}

// Only the address is kept, so the decimal must stay alive for as long as the argument is used. A
// null pointer is stored as it is.
Argumento Argumento::decimal(const QString& nome, const TXSDecimal* valor)
{
    Argumento a = base(nome, Tipo::Decimal);
    a.objeto = valor;
    return a;
}

Argumento Argumento::dataHora(const QString& nome, const TXSDateTime* valor)
{
    Argumento a = base(nome, Tipo::DateTime);
    a.objeto = valor;
    return a;
}

Argumento Argumento::contrato(const QString& nome, const TRemotable* valor, const ClasseInfo& classe)
{
    Argumento a = base(nome, Tipo::Contrato);
    a.classe = &classe;
    a.objeto = valor;
    return a;
}

// The element type is lost in the `void` pointer and nothing here checks it against `array`: the
// caller must pass the descriptor that belongs to that vector.
Argumento Argumento::arrayDe(const QString& nome, const void* vetor, const ArrayInfo& array)
{
    Argumento a = base(nome, Tipo::Array);
    a.array = &array;
    a.objeto = vetor;
    return a;
}

Argumento Argumento::enumeracaoDe(const QString& nome, int ordinal, const EnumInfo& enumeracao)
{
    Argumento a = base(nome, Tipo::Enum);
    a.enumeracao = &enumeracao;
    a.ordinal = ordinal;
    return a;
}

Argumento Argumento::corpo(const QString& nome, const StreamBody* valor)
{
    Argumento a = base(nome, Tipo::StreamBody);
    a.objeto = valor;
    return a;
}

Argumento Argumento::variante(const QString& nome, const AnyType* valor)
{
    // A null variant is replaced by one shared, default-constructed AnyType that lives until the
    // program ends, so an argument built here does not carry a null `objeto`.
    static const AnyType nulo;
    Argumento a = base(nome, Tipo::AnyType);
    a.objeto = valor ? valor : &nulo;
    return a;
}

Argumento Argumento::saida(const QString& nome, Tipo tipo, void* destino, const ClasseInfo* classe,
                           const EnumInfo* enumeracao)
{
    Argumento a = base(nome, tipo);
    a.classe = classe;
    a.enumeracao = enumeracao;
    a.direcao = Direcao::Saida;
    a.destino = destino;
    return a;
}

// Changes this argument and returns it, so the call chains onto a factory: inteiro(nome,
// 5).entradaSaida(&x) holds 5 as the value and x as the destination. When the factory's result is
// a temporary, the reference must be copied within that same expression.
Argumento& Argumento::entradaSaida(void* destinoDoValor)
{
    direcao = Direcao::EntradaSaida;
    destino = destinoDoValor;
    return *this;
}

Argumento& Argumento::comSigilo()
{
    sigiloso = true;
    return *this;
}

Argumento& Argumento::comTipoNomeado(const TipoNomeadoInfo& tipoNomeado)
{
    nomeado = &tipoNomeado;
    return *this;
}

// A scalar's pointer leads into this very argument, so it must not outlive it, nor be taken from a
// short-lived copy. `nulo` is not looked at: a nil int still yields the address of its 0.
const void* Argumento::valor() const
{
    switch (tipo) {
    case Tipo::String: return &texto;
    case Tipo::Int: return &int32;
    case Tipo::Long: return &int64;
    case Tipo::Short: return &int16;
    case Tipo::Byte: return &int8;
    case Tipo::UnsignedByte: return &uint8;
    case Tipo::Boolean: return &booleano;
    case Tipo::Double: return &duplo;
    case Tipo::Enum: return &ordinal;
    // The remaining kinds live outside the argument, so the stored address is handed on, null
    // included.
    default: return objeto;
    }
}

Retorno Retorno::semResultado()
{
    Retorno r;
    r.nenhum = true;
    return r;
}

Retorno Retorno::contrato(const ClasseInfo& classe)
{
    Retorno r;
    r.tipo = Tipo::Contrato;
    r.classe = &classe;
    return r;
}

Retorno Retorno::valor(Tipo tipo, void* destino, const EnumInfo* enumeracao)
{
    Retorno r;
    r.tipo = tipo;
    r.destino = destino;
    r.enumeracao = enumeracao;
    return r;
}

Retorno Retorno::arrayDe(const ArrayInfo& array, void* vetor)
{
    Retorno r;
    r.tipo = Tipo::Array;
    r.array = &array;
    r.destino = vetor;
    return r;
}

} // namespace soap
