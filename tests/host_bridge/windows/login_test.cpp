// The password confirmation: only the session's own user, the password as typed.
#include "host/routines_internal.h"
#include "host_bridge/tf_expedicao_login.h"
#include "host_support/host_fixture.h"

#include <QLineEdit>

using namespace rot;

namespace {

// Fixture with two users who both have valid passwords. VORKA is the one the dialog proposes in
// FormShow, so OUTRO's correct password serves to show that knowing some password is not enough.
class LoginTest : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // The hash is built from the login together with the password, so the login given here
        // must match the LOGIN column exactly.
        host->exec(QStringLiteral("INSERT INTO VORKA.USUARIO (CODIGO_USUARIO, LOGIN, SENHA_HASH) VALUES (?1, ?2, ?3)"),
                   {7, QStringLiteral("VORKA"), host::hashSenhaUsuario(QStringLiteral("VORKA"), QStringLiteral("Segredo1"))});
        host->exec(QStringLiteral("INSERT INTO VORKA.USUARIO (CODIGO_USUARIO, LOGIN, SENHA_HASH) VALUES (?1, ?2, ?3)"),
                   {8, QStringLiteral("OUTRO"), host::hashSenhaUsuario(QStringLiteral("OUTRO"), QStringLiteral("Outra2"))});
    }
};

TEST_F(LoginTest, SoASenhaDoProprioUsuarioComOCasoDigitado)
{
    struct Caso {
        const char* usuario;
        const char* senha;
        bool conecta;
    };
    const Caso casos[] = {
        {"VORKA", "Segredo1", true},
        {"vorka", "Segredo1", true},   // the user's name is upper-cased
        {"VORKA", "segredo1", false},  // the password keeps its case
        {"VORKA", "errada", false},
        {"VORKA", "", false},
        {"OUTRO", "Outra2", false},    // another user's valid password
    };
    for (const Caso& c : casos) {
        ui->mensagens.clear();
        // A new dialog each round, so Conectou, Current_User and the result cannot carry over from
        // the case before.
        TF_ExpedicaoLogin d;
        d.FormShow();
        EXPECT_EQ(d.Usuario->text(), QStringLiteral("VORKA"));
        d.Usuario->setText(QString::fromUtf8(c.usuario));
        // Called by hand because setText does not make the field lose focus. This step turns
        // "vorka" into "VORKA" before B_OKClick uses it.
        d.UsuarioExit();
        d.Senha->setText(QString::fromUtf8(c.senha));
        d.B_OKClick();
        EXPECT_EQ(d.Conectou, c.conecta) << c.usuario << "/" << c.senha;
        if (c.conecta) {
            EXPECT_EQ(d.result(), int(QDialog::Accepted));
            EXPECT_EQ(d.Current_User, QStringLiteral("VORKA"));
            EXPECT_TRUE(ui->mensagens.isEmpty());
        } else {
            // A refusal leaves the dialog unaccepted and Current_User empty, so a caller cannot
            // take the typed name for a confirmed one.
            EXPECT_NE(d.result(), int(QDialog::Accepted));
            EXPECT_TRUE(d.Current_User.isEmpty());
            // The text is the same for a wrong password, an empty one and another user's, so it
            // does not tell which part failed.
            EXPECT_EQ(ui->textos(), QStringList{QStringLiteral("Senha e usuário não combinam !")});
        }
    }
    // The password never reaches the host's trace.
    EXPECT_FALSE(host->sessao().rastro.join(QLatin1Char(' ')).contains(QStringLiteral("Segredo1")));
}

} // namespace
