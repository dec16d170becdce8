/*
 * Turns the route service's JSON text into records by parsing it first and then walking the routes
 * and the orders inside each. An answer, route or order of the wrong shape throws Erro, so the
 * caller gets no partial list. Scalar members are only tagged with the kind they had, and a wrong
 * kind matters only once comoNumero is called on it.
 */
#include "routing/import/rotas_visilog.h"

#include "platform/core/errors.h"
#include "routing/import/importacao_retorno.h"

#include "platform/http/json.h"

namespace rot {

namespace {

using http::json::Valor;

// The answer's text parsed, or nothing when it is not JSON.
std::optional<Valor> leJson(const QString& texto)
{
    // Only Erro is taken to mean bad JSON; another exception passes on to the caller.
    try {
        return Valor::ler(texto.toUtf8());
    } catch (const Erro&) {
        return std::nullopt;
    }
}

CampoVisilog campo(const Valor& objeto, const char* nome)
{
    // The record starts as Ausente, so a missing member returns early and stays distinct from a
    // JSON null.
    CampoVisilog c;
    const Valor* v = objeto.membro(QString::fromLatin1(nome));
    if (!v)
        return c;
    switch (v->tipo()) {
    case Valor::Tipo::Nulo:
        c.tipo = CampoVisilog::Nulo;
        break;
    case Valor::Tipo::Numero:
        c.tipo = CampoVisilog::Numero;
        c.texto = v->comoTexto();
        break;
    case Valor::Tipo::Texto:
        c.tipo = CampoVisilog::Texto;
        c.texto = v->comoTexto();
        break;
    // Any other kind, a list for example, is kept as its JSON text, and comoNumero refuses it.
    default:
        c.tipo = CampoVisilog::Outro;
        c.texto = QString::fromUtf8(v->escrever());
        break;
    }
    return c;
}

} // namespace

double CampoVisilog::comoNumero(const char* nome) const
{
    if (tipo == Numero || tipo == Texto)
        return numeroDoRetorno(texto);
    throw Erro(QStringLiteral("O campo \"%1\" da resposta do Visilog não tem um número.").arg(QString::fromLatin1(nome)));
}

QList<RotaVisilog> leRotasVisilog(const QString& resposta)
{
    const std::optional<Valor> json = leJson(resposta);
    if (!json)
        throw Erro(QStringLiteral("A resposta do Visilog não é um texto JSON."));
    if (!json->ehLista())
        throw Erro(QStringLiteral("A resposta do Visilog não é uma lista de rotas."));
    QList<RotaVisilog> rotas;
    for (const Valor& r : json->itens()) {
        if (!r.ehObjeto())
            throw Erro(QStringLiteral("A resposta do Visilog tem uma rota que não é um objeto."));
        RotaVisilog rota;
        rota.placa = campo(r, "ROT_PLACA");
        rota.codigo = campo(r, "ROT_CODROTA");
        const Valor* lista = r.membro(u"ROT_LISTPED");
        if (lista && lista->ehLista()) {
            for (const Valor& p : lista->itens()) {
                if (!p.ehObjeto())
                    throw Erro(QStringLiteral("A resposta do Visilog tem um pedido que não é um objeto."));
                rota.pedidos.append({campo(p, "PED_DOC"), campo(p, "PED_ROTA_SEQ"), campo(p, "PED_ROTA")});
            }
        }
        rotas.append(rota);
    }
    return rotas;
}

bool respostaSemRotas(const QString& resposta)
{
    const std::optional<Valor> json = leJson(resposta);
    // Text that is not JSON gives false here, where leRotasVisilog throws.
    return json && json->ehLista() && json->itens().empty();
}

} // namespace rot
