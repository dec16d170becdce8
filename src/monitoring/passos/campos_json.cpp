/*
 * Finds the text of a named member in a JSON answer. getCamposJsonString parses the text and
 * starts the recursive BuscarCampoJson, whose exceptions it turns into empty text, so callers
 * cannot tell a malformed answer from a missing member.
 */
#include "monitoring/passos/campos_json.h"

#include "platform/core/errors.h"
#include "platform/http/json.h"

namespace rot::monitoramento {

namespace {

QString somenteAscii(const QString& texto)
{
    QString saida = texto;
    for (QChar& c : saida)
        if (c.unicode() > 0x7F)
            c = QLatin1Char('?');
    return saida;
}

} // namespace

// resultado must come in empty, because any text in it ends the loop after the first member.
void BuscarCampoJson(const http::json::Valor& objeto, const QString& value, QString& resultado)
{
    if (!objeto.ehObjeto())
        throw Erro(QStringLiteral("O valor procurado não é um objeto JSON."));
    for (const http::json::Membro& par : objeto.membros()) {
        const http::json::Valor& v = par.valor;
        if (v.ehObjeto()) {
            BuscarCampoJson(v, value, resultado);
        } else if (v.ehLista()) {
            // This ends the whole search, not just this member: {"erros":[],"id":"7"} searched for
            // "id" gives empty text.
            if (v.itens().empty())
                throw Erro(QStringLiteral("Lista JSON vazia."));
            BuscarCampoJson(v.itens().front(), value, resultado);
        } else if (par.nome.trimmed().compare(value, Qt::CaseInsensitive) == 0) {
            resultado = v.comoTexto();
            return;
        }
        // An empty match inside a nested object does not stop the outer one:
        // {"data":{"id":""},"id":"7"} gives "7".
        if (!resultado.isEmpty())
            return;
    }
}

QString getCamposJsonString(const QString& json, const QString& value)
{
    try {
        const http::json::Valor raiz = http::json::Valor::ler(somenteAscii(json).toUtf8());
        QString resultado;
        BuscarCampoJson(raiz, value, resultado);
        return resultado;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rot::monitoramento
