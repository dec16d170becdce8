// Exact decimals for money: the value a stored double was written from,
// products and sums without binary error, rounding half away from zero.
#include "platform/core/errors.h"
#include "platform/text/decimal.h"

#include <gtest/gtest.h>

#include <limits>

using rot::Decimal;

namespace {

struct CasoDecimal {
    double a, b, c; // a x b + c
    int casas;
    const char* digitos;
    bool negativo;
};

class DecimalTabela : public ::testing::TestWithParam<CasoDecimal> {};

TEST_P(DecimalTabela, ProductSumAndRounding)
{
    const CasoDecimal& t = GetParam();
    const Decimal v = Decimal::deDouble(t.a) * Decimal::deDouble(t.b) + Decimal::deDouble(t.c);
    EXPECT_EQ(v.digitos(t.casas), QByteArray(t.digitos));
    EXPECT_EQ(v.arredondado(t.casas).negativo(), t.negativo);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DecimalTabela,
    ::testing::Values(
        // 3 x 0.1 + 3 x 2265.055 in doubles is 6795.464999..., in decimals 6795.465.
        CasoDecimal{3, 2265.055, 0.30000000000000004, 2, "6795.47", false},
        CasoDecimal{3, 0.1, 6795.165, 2, "6795.47", false}, CasoDecimal{1.005, 1, 0, 2, "1.01", false},
        CasoDecimal{-1.005, 1, 0, 2, "1.01", true}, CasoDecimal{0.125, 1, 0, 2, "0.13", false},
        CasoDecimal{-0.004, 1, 0, 2, "0.00", false}, CasoDecimal{12.5, 4, 0, 0, "50", false},
        CasoDecimal{1e-20, 1, 0, 2, "0.00", false}, CasoDecimal{2e15, 10, 0.5, 1, "20000000000000000.5", false},
        CasoDecimal{0.1, 0.2, 0.3, 3, "0.320", false}));

TEST(Decimal, WholeNumbersAndOutOfRange)
{
    EXPECT_EQ((Decimal::deInteiro(123456789012345) + Decimal::deDouble(0.25)).digitos(2), QByteArray("123456789012345.25"));
    EXPECT_TRUE(Decimal().zero());
    EXPECT_THROW(Decimal::deDouble(std::numeric_limits<double>::infinity()), rot::Erro);
    EXPECT_THROW(Decimal::deDouble(1e300) * Decimal::deDouble(1e300), rot::Erro);
}

} // namespace
