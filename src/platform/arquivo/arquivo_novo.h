#pragma once
// Files handed to another program through a folder (export files polled by a
// route planner, workbooks): written under a temporary name in the destination
// folder and moved into place only when complete, so a reader never sees half
// a file and a failure leaves nothing behind. The temporary name is created
// exclusively and the final name is taken by a rename, so a link planted under
// either name is never followed.
#include "platform/core/errors.h"

#include <QString>

#include <functional>

namespace rot::arquivo {

// A file that could not be created, written or moved into place.
class ErroArquivo : public Erro {
public:
    using Erro::Erro;
};

// True when something has that name: a file, a folder, or a link (also one
// that points nowhere).
bool nomeOcupado(const QString& caminho);

class ArquivoNovo {
public:
    // Creates an empty temporary file in `pasta`, which must exist. `nome` is
    // the name the file is meant to get; messages name it.
    ArquivoNovo(const QString& pasta, const QString& nome);
    // A file never published is removed.
    ~ArquivoNovo();
    ArquivoNovo(const ArquivoNovo&) = delete;
    ArquivoNovo& operator=(const ArquivoNovo&) = delete;

    const QString& pasta() const { return m_pasta; }
    void escreve(const char* dados, qsizetype tamanho);
    // Writes what is pending to the disk and closes the file; only then can it be published.
    void conclui();

    // Moves the file to `caminho` when nothing has that name; false when it is taken.
    bool publica(const QString& caminho);
    // Moves the file to `caminho`, replacing what has that name (a link there
    // is replaced, never followed).
    void substitui(const QString& caminho);
    // Moves the file to the first free name of `nomes(0)`, `nomes(1)`, ... in
    // its folder and returns the full path taken.
    QString publicaNomeLivre(const std::function<QString(int)>& nomes);

private:
    [[noreturn]] void falha(int erro) const;
    QString m_pasta;
    QString m_nome;
    QString m_temporario;
    int m_fd = -1;
    bool m_publicado = false;
};

// A private folder (only its owner may enter) in the destination folder, for a
// writer that opens its file by name itself; removed with what it holds.
class PastaPrivada {
public:
    explicit PastaPrivada(const QString& pasta);
    ~PastaPrivada();
    PastaPrivada(const PastaPrivada&) = delete;
    PastaPrivada& operator=(const PastaPrivada&) = delete;

    // A path inside the private folder.
    QString caminho(const QString& nome) const;
    // Moves a complete file of the private folder to `destino`: `substitui`
    // replaces what has that name, otherwise false when the name is taken.
    bool publica(const QString& nome, const QString& destino, bool substitui);

private:
    QString m_caminho;
};

} // namespace rot::arquivo
