#include "routing/import/rotas_visilog.h"

#include "platform/core/errors.h"
#include "routing/import/importacao_retorno.h"

#include <nlohmann/json.hpp>

namespace rot {

namespace {

using Json = nlohmann::ordered_json;

// The JSON layer of the library: the answer's text parsed, or nothing when it
// is not JSON.
std::optional<Json> leJson(const QString& texto)
{
    Json j = Json::parse(texto.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

CampoVisilog campo(const Json& objeto, const char* nome)
{
    CampoVisilog c;
    const auto it = objeto.find(nome);
    if (it == objeto.end())
        return c;
    if (it->is_null()) {
        c.tipo = CampoVisilog::Nulo;
    } else if (it->is_number()) {
        c.tipo = CampoVisilog::Numero;
        c.texto = QString::fromStdString(it->dump());
    } else if (it->is_string()) {
        c.tipo = CampoVisilog::Texto;
        c.texto = QString::fromStdString(it->get<std::string>());
    } else {
        c.tipo = CampoVisilog::Outro;
        c.texto = QString::fromStdString(it->dump());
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
    const std::optional<Json> json = leJson(resposta);
    if (!json)
        throw Erro(QStringLiteral("A resposta do Visilog não é um texto JSON."));
    if (!json->is_array())
        throw Erro(QStringLiteral("A resposta do Visilog não é uma lista de rotas."));
    QList<RotaVisilog> rotas;
    for (const Json& r : *json) {
        if (!r.is_object())
            throw Erro(QStringLiteral("A resposta do Visilog tem uma rota que não é um objeto."));
        RotaVisilog rota;
        rota.placa = campo(r, "ROT_PLACA");
        rota.codigo = campo(r, "ROT_CODROTA");
        const auto lista = r.find("ROT_LISTPED");
        if (lista != r.end() && lista->is_array()) {
            for (const Json& p : *lista) {
                if (!p.is_object())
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
    const std::optional<Json> json = leJson(resposta);
    return json && json->is_array() && json->empty();
}

} // namespace rot
