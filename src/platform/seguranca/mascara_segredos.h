#pragma once
// Secrets (passwords, access tokens, application keys, the user and password
// of a Basic Authorization header) never reach a text a person or a log can
// read: every text that may quote what a service was sent or answered (pane
// lines, log rows, failure fields, message boxes, exception and fault texts,
// the debug log) passes first through the mask that knows the secrets of its
// exchange.
//
// Services echo what they received in their error pages and faults, and not
// always in the form it was sent. The mask finds a secret however each of its
// characters was written, mixing forms freely within one occurrence:
// - as itself;
// - as a JSON escape: "\/", "\"", "\\", "\n" and the like, "\u00e7" (hex in
//   either case), a surrogate pair "\ud83d\ude00";
// - percent-encoded, the bytes of UTF-8 or a Latin-1 byte, hex in either case,
//   and "+" for a blank as form bodies write it;
// - as a markup character reference: named ("&quot;", "&ccedil;"), decimal
//   ("&#34;") or hexadecimal ("&#x22;"), with any number of zeros in front
//   ("&#x0001F600;");
// - as an escape whose own characters were escaped once more: a JSON text
//   written into XML ("\&quot;"), a percent-encoded percent ("%2522"), an
//   escaped entity ("&amp;quot;"), JSON that escapes "&" ("\u0026quot;").
// A value is searched for as given and without the blanks around it (a
// service that trims what it repeats). A credential adds the base64 of
// "user:password" as the Authorization header carried it, with and without
// its padding.
//
// Secrets of any length are searched for: a short one may hide a piece of an
// unrelated word, which is the lesser harm; a readable secret is not. Where
// occurrences overlap or touch, one mask covers them all. Secrets are matched
// case-sensitively, as they are compared by the services.
//
// A mask may also hide the value of every JSON member and form field whose
// name says it holds a credential, whatever the value is (an access token a
// service issues before the mask knows it): a member of JSON as it is or
// quoted inside a JSON string ({"msg": "{\"access_token\":\"...\"}"}), a
// form field or cookie at the start of the text or of a string, after "&",
// "?", ";" or a blank ("senha=...&b=2", "Cookie: a=1;token=...").
//
//   seguranca::MascaraSegredos mascara;
//   mascara.adiciona(token);
//   mascara.adicionaCredencial(usuario, senha);
//   linha = mascara.aplica(respostaDoServico);
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace rot::seguranca {

class MascaraSegredos {
public:
    // What a hidden value reads as.
    static QString mascara() { return QStringLiteral("****"); }

    // A value that must never be readable. An empty one is no secret.
    void adiciona(const QString& segredo);
    // The password and the base64 of "usuario:senha" (UTF-8) that a Basic
    // Authorization header carries. The user alone is no secret.
    void adicionaCredencial(const QString& usuario, const QString& senha);
    // JSON members ("name": value, also \"name\": \"value\" in a JSON string)
    // and form fields and cookies (name=value) with one of these names, in
    // any letter case, have their value hidden.
    void ocultaValoresDe(const QStringList& nomes);

    // The text with every occurrence of every secret hidden, then the values
    // of the members and fields named above.
    QString aplica(const QString& texto) const;

private:
    std::vector<std::u32string> m_segredos; // code points; longest first
    QRegularExpression m_membroJson;
    QRegularExpression m_membroJsonEscapado;
    QRegularExpression m_campoFormulario;
};

} // namespace rot::seguranca
