#pragma once
// Secrets (service passwords, access tokens, the PathFind uuid) never reach a
// log row, a pane line or a message readable: every text the trip monitoring
// window stores or shows passes through its mask first.
//
//   MascaraSegredos mascara;
//   mascara.adiciona(senha);                 // a value known to be secret
//   linha = mascara.aplica(respostaDoServico);
#include <QString>
#include <QStringList>

namespace rot::monitoramento {

class MascaraSegredos {
public:
    // What a hidden value reads as.
    static QString mascara() { return QStringLiteral("****"); }

    // A value that must never be readable, as written and as it reads in a
    // JSON string or a form body. Values shorter than 4 characters are not
    // searched for in free text (they would hide ordinary words); the members
    // named below hide them all the same.
    void adiciona(const QString& segredo);

    // The text with every known secret hidden, and the value of every JSON
    // member or form field named like a credential (access_token, token,
    // refresh_token, id_token, password, senha, uuid) hidden whatever it is.
    QString aplica(const QString& texto) const;

private:
    QStringList m_segredos; // longest first
};

} // namespace rot::monitoramento
