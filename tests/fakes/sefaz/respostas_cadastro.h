#pragma once
// Registry answers as the NF-e manager hands them over: the tax authority's
// "retConsCad" XML with one "infCad" block per registry entry.
#include <QString>

#include <vector>

namespace fakes {

struct EntradaCadastro {
    QString cnpj;
    QString ie;
    QString uf = QStringLiteral("MG");
    QString cSit = QStringLiteral("1"); // "1" enabled
    QString nome = QStringLiteral("MERCADO UM LTDA");
    QString fantasia;
    QString regime = QStringLiteral("NORMAL - REGIME PERIÓDICO DE APURAÇÃO");
    QString cnae = QStringLiteral("4711302");
    bool comEndereco = true;
    QString logradouro = QStringLiteral("RUA DOS GUSMOES");
    QString complemento;
    QString numero = QStringLiteral("100");
    QString bairro = QStringLiteral("CENTRO");
    QString codigoMunicipio = QStringLiteral("3106200");
    QString municipio = QStringLiteral("BELO HORIZONTE"); // empty: no xMun element
    QString cep = QStringLiteral("30110001");
};

// An entry of a tax number with its state registration, situation and name.
EntradaCadastro entradaCadastro(const QString& cnpj, const char* ie, const char* cSit, const char* nome);

// A whole answer: cStat, xMotivo, the state asked and the entries.
QString respostaCadastro(const QString& cStat, const QString& motivo, const QString& uf, const QString& cnpj,
                         const std::vector<EntradaCadastro>& entradas);

// The usual answers.
QString respostaUmCadastro(const EntradaCadastro& e);  // 111
QString respostaVariosCadastros(const QString& cnpj, const std::vector<EntradaCadastro>& entradas); // 112
QString respostaNaoContribuinte(const QString& cnpj, const QString& uf); // 259

// The registry the demo peer plays: the tax numbers of the demo's special
// customers get their own answers (not enabled, several entries, not a
// taxpayer, city given by its code), any other number one enabled entry.
QString respostaRegistroDemo(const QString& cnpj, const QString& uf);

} // namespace fakes
