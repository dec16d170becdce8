/*
 * Does decimal arithmetic on a 128-bit integer mantissa and a count of decimals, so sums and
 * products involve no binary fractions. Values enter through deInteiro or deDouble, operands are
 * brought to a common scale when added, and digitos writes the result. Overflow in a product or a
 * sum raises rot::Erro instead of wrapping.
 */
#include "platform/text/decimal.h"

#include "platform/core/errors.h"

#include <charconv>
#include <cmath>

namespace rot {

namespace {

constexpr int kMaxEscala = 18;

[[noreturn]] void foraDoLimite()
{
    throw Erro(QStringLiteral("Valor fora do limite do cálculo de valores."));
}

__int128 potencia10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

__int128 multiplica(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_mul_overflow(a, b, &r))
        foraDoLimite();
    return r;
}

// m / 10^k rounded half away from zero.
__int128 divideArredondando(__int128 m, int k)
{
    if (k <= 0)
        return m;
    const __int128 p = potencia10(k);
    __int128 q = m / p;
    const __int128 r = m % p;
    if ((r < 0 ? -r : r) * 2 >= p)
        q += m < 0 ? -1 : 1;
    return q;
}

} // namespace

Decimal Decimal::deInteiro(qlonglong valor) { return Decimal(valor, 0); }

Decimal Decimal::deDouble(double valor)
{
    if (!std::isfinite(valor))
        foraDoLimite();
    // The shortest text that reads back as this double: the decimal it was stored from.
    char texto[64];
    const char* fim = std::to_chars(texto, texto + sizeof texto, valor).ptr;
    const char* p = texto;
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    __int128 mantissa = 0;
    int escala = 0;
    bool decimais = false;
    for (; p < fim && *p != 'e'; ++p) {
        if (*p == '.') {
            decimais = true;
            continue;
        }
        mantissa = mantissa * 10 + (*p - '0');
        if (decimais)
            ++escala;
    }
    if (p < fim) {
        int expoente = 0;
        // from_chars does not accept the "+" of "1e+21", so it is stepped over. The exponent then
        // shifts the scale: "1.5e-07" has mantissa 15 and scale 1, which becomes 8.
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), fim, expoente);
        escala -= expoente;
    }
    // A negative scale means trailing zeros: 1e+21 arrives as mantissa 1 and scale -21 and is
    // stored as 10^21 with scale 0. The limit of 36 keeps the power itself inside 128 bits.
    if (escala < 0) {
        if (-escala > 36)
            foraDoLimite();
        mantissa = multiplica(mantissa, potencia10(-escala));
        escala = 0;
    } else if (escala > kMaxEscala) {
        mantissa = divideArredondando(mantissa, escala - kMaxEscala);
        escala = kMaxEscala;
    }
    return Decimal(negativo ? -mantissa : mantissa, escala);
}

Decimal Decimal::comEscala(int escala) const
{
    if (escala <= m_escala)
        return *this;
    return Decimal(multiplica(m_mantissa, potencia10(escala - m_escala)), escala);
}

Decimal Decimal::operator*(const Decimal& outro) const
{
    // The full product must fit before any rounding, so many decimals on both sides leave less
    // room for the whole part.
    __int128 m = multiplica(m_mantissa, outro.m_mantissa);
    int escala = m_escala + outro.m_escala;
    if (escala > kMaxEscala) {
        m = divideArredondando(m, escala - kMaxEscala);
        escala = kMaxEscala;
    }
    return Decimal(m, escala);
}

Decimal Decimal::operator+(const Decimal& outro) const
{
    const int escala = std::max(m_escala, outro.m_escala);
    __int128 r;
    if (__builtin_add_overflow(comEscala(escala).m_mantissa, outro.comEscala(escala).m_mantissa, &r))
        foraDoLimite();
    return Decimal(r, escala);
}

Decimal Decimal::arredondado(int casas) const
{
    if (m_escala <= casas)
        return *this;
    return Decimal(divideArredondando(m_mantissa, m_escala - casas), casas);
}

QByteArray Decimal::digitos(int casas) const
{
    // Rounding leaves at most casas decimals and comEscala fills up the rest, so the scale is then
    // exactly casas.
    const Decimal d = arredondado(casas).comEscala(casas);
    __int128 a = d.m_mantissa < 0 ? -d.m_mantissa : d.m_mantissa;
    char buf[64];
    char* p = buf + sizeof buf;
    for (int i = 0; i < casas; ++i) {
        *--p = char('0' + int(a % 10));
        a /= 10;
    }
    if (casas > 0)
        *--p = '.';
    // Digits are written from right to left, and this loop runs at least once so that 0.05 keeps
    // the zero before its point.
    do {
        *--p = char('0' + int(a % 10));
        a /= 10;
    } while (a > 0);
    return QByteArray(p, buf + sizeof buf - p);
}

} // namespace rot
