#pragma once
// The text files the route planners read: Windows-1252, one record per line
// ended by CR LF, no byte-order mark.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace rot {

// Creates `<diretorio>/<prefixo>-<data>.txt` or, when that name exists, the
// first free "<prefixo>-<data>_1.txt", "_2" ... The file is created exclusively,
// so a file that exists is never overwritten, even one that appears between the
// check and the creation. The directory and its missing parents are created
// first. Fails with the platform's message when the file cannot be created.
std::unique_ptr<QFile> criaArquivoLivre(const QString& diretorio, const QString& prefixo, const QString& data);

// Lines of one export file. Lines are kept in memory and written in blocks; what
// was added before a failure is written by `fecha`, so the lines written so far
// stay in the file.
class ArquivoTexto {
public:
    explicit ArquivoTexto(std::unique_ptr<QFile> arquivo);
    ~ArquivoTexto();
    ArquivoTexto(const ArquivoTexto&) = delete;
    ArquivoTexto& operator=(const ArquivoTexto&) = delete;

    // Opens (creating or replacing) a file of that path.
    static ArquivoTexto substitui(const QString& caminho);

    QString caminho() const { return m_arquivo ? m_arquivo->fileName() : QString(); }
    // Adds one record; the line end is added here.
    void linha(const QString& texto);
    // Writes what is pending and closes; fails with the platform's message.
    void fecha();

    ArquivoTexto(ArquivoTexto&&) = default;

private:
    void descarrega();
    std::unique_ptr<QFile> m_arquivo;
    QByteArray m_pendente;
};

} // namespace rot
