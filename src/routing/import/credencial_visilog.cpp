/*
 * Joins two installation settings with the company's login and renders them as the service's
 * credential text, refusing an unusable account or an empty site code before building anything.
 */
#include "routing/import/credencial_visilog.h"

#include "platform/core/errors.h"
#include "platform/http/configuracao.h"
#include "platform/http/json.h"

#include <QRegularExpression>

namespace rot {

CredencialVisilog credencialVisilog(const QString& usuario, const QString& senha)
{
    // The values fill the struct by position: conta, local, senha, usuario. All four are QString,
    // so a swap would still compile.
    return {http::valorConfiguracao(QStringLiteral("Visilog/Conta")),
            http::valorConfiguracao(QStringLiteral("Visilog/Local")), senha, usuario};
}

QString textoCredencialVisilog(const CredencialVisilog& c)
{
    // The account is a whole number the service keeps as one: digits without
    // a leading zero, within 64 bits.
    static const QRegularExpression digitos(QStringLiteral("^(0|[1-9][0-9]*)$"));
    // Both tests are needed: toLongLong alone accepts "007" and "-5", while the pattern alone
    // accepts a number too long for 64 bits.
    bool cabe = false;
    c.conta.toLongLong(&cabe);
    if (!cabe || !digitos.match(c.conta).hasMatch())
        throw Erro(QStringLiteral("A conta do Visilog não está configurada (Visilog/Conta em roteirizacao.ini)."));
    if (c.local.isEmpty())
        throw Erro(QStringLiteral("O local do Visilog não está configurado (Visilog/Local em roteirizacao.ini)."));
    using http::json::Valor;
    Valor autenticacao = Valor::objeto();
    autenticacao.inserir(QStringLiteral("AUT_CONTA"), Valor::numeroComTexto(c.conta));
    autenticacao.inserir(QStringLiteral("AUT_LOCAL"), Valor::texto(c.local));
    autenticacao.inserir(QStringLiteral("AUT_SENHA"), Valor::texto(c.senha));
    autenticacao.inserir(QStringLiteral("AUT_USUARIO"), Valor::texto(c.usuario));
    Valor lista = Valor::lista();
    lista.acrescentar(std::move(autenticacao));
    return QString::fromUtf8(lista.escrever());
}

} // namespace rot
