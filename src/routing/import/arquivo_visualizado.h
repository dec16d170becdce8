#pragma once
// A stored return file written out for the user to open: into a private
// temporary folder made for the purpose (readable by the user alone, removed
// with its owner), under the base name of the stored name with every folder
// part and every character a file name must not hold taken out, so a stored
// name such as "../../x" can only ever name a file inside that folder.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace rot {

// The file name a stored NOME_ARQUIVO is written under; "retorno.txt" when
// nothing of it is left.
QString nomeArquivoVisualizado(const QString& nomeArquivo);

class PastaVisualizacao {
public:
    // Writes the bytes (replacing a file of that name) and returns the file's path.
    QString grava(const QByteArray& conteudo, const QString& nomeArquivo);
    // The folder, empty until the first file is written.
    QString caminho() const;

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
};

} // namespace rot
