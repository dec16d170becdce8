#pragma once
// The text files the route planners read: Windows-1252, one record per line
// ended by CR LF, no byte-order mark. A planner polls the export folder, so a
// file is written under a temporary name there and appears under its own name
// only when complete; after a failure nothing of it remains.
#include "platform/arquivo/arquivo_novo.h"

#include <QByteArray>
#include <QString>

namespace rot {

// "<prefixo>-<data>.txt", or with n > 0 "<prefixo>-<data>_<n>.txt".
QString nomeNumerado(const QString& prefixo, const QString& data, int n);
// The path of the first of those names that nothing in `diretorio` has.
QString primeiroNomeLivre(const QString& diretorio, const QString& prefixo, const QString& data);

class ArquivoTexto {
public:
    // Starts a file in `diretorio` (which must exist) meant to be called `nome`;
    // fails with the platform's message when nothing can be created there.
    ArquivoTexto(const QString& diretorio, const QString& nome);

    // The record being composed: fields are appended to it in Windows-1252.
    QByteArray& registro() { return m_pendente; }
    // Ends the record with CR LF; the file is written in blocks.
    void fimLinha();
    // A whole record from text (composed and converted here).
    void linha(const QString& texto);

    // Complete: gives the file its name, the first free of
    // "<prefixo>-<data>[_n].txt" (or of "<base>[_n]<extensao>"), and returns
    // the full path. An existing file is never replaced.
    QString publicaNumerado(const QString& prefixo, const QString& data);
    QString publicaLivre(const QString& base, const QString& extensao);

private:
    void descarrega();
    arquivo::ArquivoNovo m_arquivo;
    QByteArray m_pendente;
};

} // namespace rot
