/*
 * Stands in for the postal-code lookup while its whole state lives outside it, in a RoteiroCep
 * that the caller owns and can read or change between calls. Both queries log themselves first and
 * then throw or return the same scripted list, so failed calls are in the log too. The free
 * function at the end builds entries for that list.
 */
#pragma once
// A scripted postal-code service: keeps the calls it receives and answers
// from its script (or fails like an unreachable service).
#include "platform/core/errors.h"
#include "routing/cep/servico_cep.h"

#include <QStringList>

#include <vector>

namespace fakes {

struct RoteiroCep {
    QStringList chamadas; // "ConsultaCep|hash|cep|info", "ConsultaEndereco|hash|..."
    std::vector<rot::EnderecoCep> resposta;
    bool falha = false;
};

class ServicoCepRoteirizado final : public rot::ServicoCep {
public:
    // Keeps a reference, so the script must outlive the service.
    explicit ServicoCepRoteirizado(RoteiroCep& r) : m_r(r) {}
    std::vector<rot::EnderecoCep> ConsultaCep(const QString& hash, const QString& cep, const QString& info) override
    {
        m_r.chamadas << QStringLiteral("ConsultaCep|%1|%2|%3").arg(hash, cep, info);
        if (m_r.falha)
            throw rot::Erro(QStringLiteral("Conexão recusada."));
        return m_r.resposta;
    }
    std::vector<rot::EnderecoCep> ConsultaEndereco(const QString& hash, const QString& endereco, const QString& bairro,
                                                   const QString& municipio, const QString& uf, int limite,
                                                   const QString& info) override
    {
        // The all-string arg fills %1 to %5. The integer limit needs a call of its own, which
        // takes the lowest marker left, %6, and info then takes %7.
        m_r.chamadas << QStringLiteral("ConsultaEndereco|%1|%2|%3|%4|%5|%6|%7")
                            .arg(hash, endereco, bairro, municipio, uf)
                            .arg(limite)
                            .arg(info);
        if (m_r.falha)
            throw rot::Erro(QStringLiteral("Conexão recusada."));
        return m_r.resposta;
    }

private:
    RoteiroCep& m_r;
};

inline rot::EnderecoCep endereco(const char* cep, const char* rua, const char* bairro, const char* cidade,
                                 const char* uf, const char* ibge)
{
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    // The initialiser follows the field order of EnderecoCep, not the parameter order: the city
    // code comes first and the district last. All six are strings, so a swapped pair would still
    // compile.
    return {s(ibge), s(cep), s(rua), s(uf), s(cidade), s(bairro)};
}

} // namespace fakes
