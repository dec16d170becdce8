#pragma once
// Exact decimal arithmetic for money. A value read from the database as a
// double is taken as the decimal it was stored from (the shortest text that
// reads back as the same double: 2265.155, not 2265.15499999999997); sums and
// products are then exact, and rounding is half away from zero on the decimal
// value, as the host database rounds. 6795.465 rounds to 6795.47 here, where
// the double's binary error would give 6795.46.
#include <QByteArray>

namespace rot {

class Decimal {
public:
    Decimal() = default;
    static Decimal deInteiro(qlonglong valor);
    // Fails (rot::Erro) for a value that is not finite.
    static Decimal deDouble(double valor);

    // Fail (rot::Erro) when the result leaves the range kept (about 10^20 with
    // 18 decimals); decimals beyond the 18th are rounded.
    Decimal operator*(const Decimal& outro) const;
    Decimal operator+(const Decimal& outro) const;
    Decimal& operator+=(const Decimal& outro) { return *this = *this + outro; }

    // Rounded half away from zero to `casas` decimals (0 to 18).
    Decimal arredondado(int casas) const;
    bool negativo() const { return m_mantissa < 0; }
    bool zero() const { return m_mantissa == 0; }
    // The digits with a point and exactly `casas` decimals, after rounding;
    // no sign ("-" is the caller's: see `negativo`).
    QByteArray digitos(int casas) const;

private:
    Decimal(__int128 mantissa, int escala) : m_mantissa(mantissa), m_escala(escala) {}
    Decimal comEscala(int escala) const; // more decimals only
    __int128 m_mantissa = 0;             // the value is m_mantissa / 10^m_escala
    int m_escala = 0;
};

} // namespace rot
