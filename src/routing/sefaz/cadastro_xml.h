#pragma once
// The taxpayer registry's XML answer read into a record.
//
// The answer is read as text, the way the NF-e manager hands it over: the
// value of a tag is what lies between the first "<tag>" and the first
// "</tag>" of the text searched (empty when either is missing). Names and
// address parts come with HTML character entities, which are decoded.
#include <QString>

#include <functional>

namespace rot {

// One registry answer. All fields are text.
struct TXMLCadastro {
    QString XML;              // the raw answer
    QString SituacaoRetorno;  // cStat of the answer: 111 one entry, 112 several, other codes no entry
    QString MotivoRetorno;    // xMotivo, or the failure's text
    QString SituacaoCadastro; // cSit of the entry: "1" enabled
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;
};

// Whether `sub` occurs in `texto`.
bool FindString(const QString& sub, const QString& texto);
// The value of a tag (see above).
QString GetValueTag(const QString& tag, const QString& texto);

// The name of a city by its national municipality code and state; empty when
// unknown. Given by the caller so the reading itself needs no database.
using CidadePorCodigo = std::function<QString(const QString& codigoMunicipio, const QString& uf)>;

// The address of a registry entry (an "infCad" block, or the whole answer for
// the first entry): street with its complement, number, district, city (by the
// municipality code when the name is missing or "-").
struct EnderecoCadastro {
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
};
EnderecoCadastro enderecoCadastro(const QString& bloco, const QString& resposta, const QString& uf,
                                  const CidadePorCodigo& cidadePorCodigo);

// Fills `r` from a fresh or cached answer: an answer carrying a manager's
// exception leaves the statuses empty and the exception's reason in
// MotivoRetorno; any other answer gives the statuses and the first entry.
void preencheCadastro(const QString& resposta, TXMLCadastro& r, const CidadePorCodigo& cidadePorCodigo);

// Whether a text is an answer of the registry: no exception of the manager,
// a status (cStat) read whole, and for several entries (112) at least one
// entry. Anything else counts as no answer: the lookup reports it as such and
// nothing of it is cached.
bool respostaDoRegistro(const QString& resposta);

} // namespace rot
