// The JSON layer: member order, numbers kept as written and read regardless of
// the locale, escaping, and refusal of what is not JSON.
#include "platform/core/errors.h"
#include "platform/http/json.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

using http::json::Valor;

QStringList nomes(const Valor& objeto)
{
    QStringList n;
    for (const auto& m : objeto.membros())
        n << m.nome;
    return n;
}

TEST(Json, LeituraMantemOrdemETextoDosNumeros)
{
    const Valor v = Valor::ler(R"({"z":1.50,"a":[1,2E3,-0.0],"id":123456789012345678901234,"m":{"id":""},"id":7,"t":"x"})");
    ASSERT_TRUE(v.ehObjeto());
    EXPECT_EQ(nomes(v), QStringList({"z", "a", "id", "m", "id", "t"}));

    const struct {
        const Valor* valor;
        const char* texto;
        std::optional<double> duplo;
        std::optional<qint64> inteiro;
    } casos[] = {
        {v.membro(u"z"), "1.50", 1.5, std::nullopt},
        {&v.membro(u"a")->itens()[0], "1", 1.0, 1},
        {&v.membro(u"a")->itens()[1], "2E3", 2000.0, std::nullopt},
        {&v.membro(u"a")->itens()[2], "-0.0", -0.0, std::nullopt},
        // The first member of a name; a number beyond 64 bits keeps its digits.
        {v.membro(u"id"), "123456789012345678901234", 1.2345678901234568e23, std::nullopt},
    };
    for (const auto& caso : casos) {
        ASSERT_NE(caso.valor, nullptr) << caso.texto;
        EXPECT_TRUE(caso.valor->ehNumero()) << caso.texto;
        EXPECT_EQ(caso.valor->comoTexto(), QString::fromLatin1(caso.texto));
        EXPECT_EQ(caso.valor->comoDouble(), caso.duplo) << caso.texto;
        EXPECT_EQ(caso.valor->comoInteiro(), caso.inteiro) << caso.texto;
    }
    EXPECT_EQ(v.membro(u"t")->comoTexto(), QStringLiteral("x"));
    EXPECT_FALSE(v.membro(u"t")->comoDouble());
    EXPECT_EQ(v.membro(u"m")->comoTexto(), QString()); // objects are not text
    EXPECT_EQ(v.membro(u"ausente"), nullptr);
    EXPECT_EQ(v.membro(u"Z"), nullptr); // names are case-sensitive
    EXPECT_EQ(v.membro(u"t")->membro(u"x"), nullptr);
    // What was read is written back as it came.
    EXPECT_EQ(v.escrever(), R"({"z":1.50,"a":[1,2E3,-0.0],"id":123456789012345678901234,"m":{"id":""},"id":7,"t":"x"})");
}

TEST(Json, EscritaCompactaEscapadaNaOrdemDeInsercao)
{
    Valor o = Valor::objeto();
    o.inserir(QStringLiteral("nome"), Valor::texto(QStringLiteral("Jo\"ão\\\n\t\x01/")));
    o.inserir(QStringLiteral("valor"), Valor::numeroComTexto(QStringLiteral("10.00")));
    o.inserir(QStringLiteral("peso"), Valor::numero(2.25));
    o.inserir(QStringLiteral("qtde"), Valor::numero(qint64{-3}));
    Valor& lista = o.inserir(QStringLiteral("lista"), Valor::lista());
    lista.acrescentar(Valor::booleano(true));
    lista.acrescentar(Valor::nulo());
    lista.acrescentar(Valor::objeto());
    // Inserting a name again replaces its value where it stands.
    o.inserir(QStringLiteral("nome"), Valor::texto(QStringLiteral("Zé \"😀\"")));
    EXPECT_EQ(o.escrever(),
              QByteArray(R"({"nome":"Zé \"😀\"","valor":10.00,"peso":2.25,"qtde":-3,"lista":[true,null,{}]})"));
    Valor s = Valor::objeto();
    s.inserir(QStringLiteral("c"), Valor::texto(QStringLiteral("a\"b\\c\n\t\x01")));
    EXPECT_EQ(s.escrever(), QByteArray(R"({"c":"a\"b\\c\n\t\u0001"})"));
    EXPECT_EQ(Valor::ler(s.escrever()), s);
}

TEST(Json, NumerosIndependemDaLocalidade)
{
    // A comma-decimal C locale must change nothing (the host may set one).
    const char* anterior = std::setlocale(LC_NUMERIC, nullptr);
    const std::string guardado = anterior ? anterior : "C";
    const bool virgula = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const Valor v = Valor::ler("[1.5,-2.75e1]");
    EXPECT_EQ(v.itens()[0].comoDouble(), 1.5);
    EXPECT_EQ(v.itens()[1].comoDouble(), -27.5);
    EXPECT_EQ(Valor::numero(0.1).escrever(), "0.1");
    EXPECT_EQ(Valor::numero(1e21).escrever(), "1e+21");
    std::setlocale(LC_NUMERIC, guardado.c_str());
    if (!virgula)
        GTEST_SKIP() << "sem localidade de vírgula decimal instalada; conferido só na localidade C";
}

TEST(Json, TextoQueNaoEJsonERecusado)
{
    const QByteArray casos[] = {
        "",
        "{",
        R"({"a":1,})",
        "[1 2]",
        "{'a':1}",
        "01",
        "1.",
        "NaN",
        "{} x",
        R"("\ud800")",
        "\"\xff\"",
        "{\"a\":1} // comentário",
        QByteArray(600, '[') + QByteArray(600, ']'),
    };
    for (const auto& caso : casos)
        EXPECT_THROW(Valor::ler(caso), rot::Erro) << caso.left(40).constData();
    // Deep but within the limit, and a byte-order mark before the value.
    EXPECT_NO_THROW(Valor::ler(QByteArray(500, '[') + QByteArray(500, ']')));
    EXPECT_EQ(Valor::ler("\xEF\xBB\xBF{\"a\":true}").membro(u"a")->comoBooleano(), true);
}

TEST(Json, ValoresQueNaoPodemSerEscritos)
{
    try {
        Valor::texto(QStringLiteral("senha") + QChar(0xD83D));
        FAIL() << "surrogate sem par aceito";
    } catch (const rot::Erro& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("senha"))) << e.message().toStdString();
    }
    EXPECT_THROW(Valor::numero(std::nan("")), rot::Erro);
    EXPECT_THROW(Valor::numero(HUGE_VAL), rot::Erro);
    for (const char* t : {"1,5", "", "+1", ".5", "1e", "0x10", " 1"})
        EXPECT_THROW(Valor::numeroComTexto(QString::fromLatin1(t)), rot::Erro) << t;
    EXPECT_THROW(Valor::lista().inserir(QStringLiteral("a"), Valor()), rot::Erro);
    EXPECT_THROW(Valor::objeto().acrescentar(Valor()), rot::Erro);
}

TEST(Json, NumerosDeQualquerTamanho)
{
    // A number's text is checked in one pass: its length makes no difference
    // but to the time it takes.
    const QString digitos(100000, QLatin1Char('7'));
    const QString validos[] = {QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("10.00"), QStringLiteral("1E-3"),
                               QStringLiteral("-1.5e+10"), digitos, QStringLiteral("-0.") + digitos + QStringLiteral("e-") + digitos};
    for (const QString& t : validos)
        EXPECT_EQ(Valor::numeroComTexto(t).escrever(), t.toLatin1()) << t.left(40).toStdString();

    const QString recusados[] = {digitos + QLatin1Char('x'), QStringLiteral("1.") + digitos + QLatin1Char('e'),
                                 QString(100000, QLatin1Char('-')), QStringLiteral("0") + digitos, QStringLiteral("01"),
                                 QStringLiteral("1."), QStringLiteral("-"), QStringLiteral("1e+"), QStringLiteral("--1"),
                                 QStringLiteral("1.5.5"), QStringLiteral("1e5e5"), QStringLiteral("\u0661")};
    for (const QString& t : recusados) {
        try {
            Valor::numeroComTexto(t);
            ADD_FAILURE() << "aceito: " << t.left(40).toStdString();
        } catch (const rot::Erro& e) {
            // The message names the text only as far as it reads well.
            EXPECT_TRUE(e.message().contains(QStringLiteral("não é um número JSON"))) << e.message().left(200).toStdString();
            EXPECT_LT(e.message().size(), 200) << t.left(40).toStdString();
        }
    }
}

TEST(Json, NumerosForaDoAlcanceDeUmDouble)
{
    // Too small for a double reads as zero (or the nearest subnormal), with
    // its sign; too large is an error, never an infinity passed on as a value.
    const struct {
        const char* texto;
        double valor;
    } casos[] = {
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000001",
         0.0},
        {"1e-99999999999999999999", 0.0},
        {"2.5e-324", std::numeric_limits<double>::denorm_min()},
        {"1e-320", 1e-320},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    };
    for (const auto& caso : casos) {
        const auto v = Valor::ler(caso.texto).comoDouble();
        ASSERT_TRUE(v.has_value()) << caso.texto;
        EXPECT_EQ(*v, caso.valor) << caso.texto;
        EXPECT_EQ(std::signbit(*v), std::signbit(caso.valor)) << caso.texto;
    }
    const QString grande = QStringLiteral("9") + QString(400, QLatin1Char('0'));
    for (const QString& texto : {QStringLiteral("1e400"), QStringLiteral("-1e400"), QStringLiteral("1.7976931348623159e308"),
                                 QStringLiteral("1e99999999999999999999"), grande}) {
        // A text holding one is refused as it is read; a number built from
        // its text refuses to be read as a value.
        EXPECT_THROW(Valor::ler(texto.toLatin1()), rot::Erro) << texto.left(40).toStdString();
        try {
            Valor::numeroComTexto(texto).comoDouble();
            ADD_FAILURE() << "aceito: " << texto.left(40).toStdString();
        } catch (const rot::Erro& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("grande demais"))) << e.message().toStdString();
            EXPECT_LT(e.message().size(), 200);
        }
    }
}

} // namespace
