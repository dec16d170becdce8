/*
 * Builds a JSON object member by member: texto and ponto turn a column into text and pass it to
 * valor, which appends it and returns the builder for chaining.
 */
#include "monitoring/passos/corpo_json.h"

#include "monitoring/passos/textos_monitoramento.h"
#include "platform/db/database.h"

namespace rot::monitoramento {

namespace {

// A null linha, left by the default constructor, gives empty text.
QString textoDaLinha(const db::Query* linha, const char* coluna)
{
    return linha ? textoDoCampo(*linha, coluna) : QString();
}

} // namespace

CorpoJson& CorpoJson::texto(const char* membro, const char* coluna)
{
    return valor(membro, http::json::Valor::texto(textoDaLinha(m_linha, coluna)));
}

CorpoJson& CorpoJson::ponto(const char* membro, const char* coluna)
{
    return valor(membro, http::json::Valor::texto(comPonto(textoDaLinha(m_linha, coluna))));
}

CorpoJson& CorpoJson::valor(const char* membro, http::json::Valor valor)
{
    m_corpo.inserir(QString::fromLatin1(membro), std::move(valor));
    return *this;
}

} // namespace rot::monitoramento
