/*
 * Collects records in one byte buffer, hands them in blocks to the unnamed new file, and names
 * that file at the end. Callers append to `registro()` and close with `fimLinha`, or pass a whole
 * text to `linha`. Both publishing methods flush the buffer first, so they must come after the
 * last record.
 */
#include "routing/export/arquivo_texto.h"

#include "routing/export/campos_exportacao.h"

#include <QDir>

namespace rot {

namespace {
constexpr qsizetype kBloco = 256 * 1024;
}

QString nomeNumerado(const QString& prefixo, const QString& data, int n)
{
    return n == 0 ? QStringLiteral("%1-%2.txt").arg(prefixo, data)
                  : QStringLiteral("%1-%2_%3.txt").arg(prefixo, data).arg(n);
}

QString primeiroNomeLivre(const QString& diretorio, const QString& prefixo, const QString& data)
{
    const QDir pasta(diretorio);
    for (int n = 0;; ++n) {
        const QString caminho = pasta.filePath(nomeNumerado(prefixo, data, n));
        if (!arquivo::nomeOcupado(caminho))
            return caminho;
    }
}

ArquivoTexto::ArquivoTexto(const QString& diretorio, const QString& nome) : m_arquivo(diretorio, nome)
{
    // The spare 4096 bytes take the record that carries the buffer past kBloco, so an ordinary
    // record causes no reallocation.
    m_pendente.reserve(kBloco + 4096);
}

void ArquivoTexto::fimLinha()
{
    m_pendente.append("\r\n", 2);
    if (m_pendente.size() >= kBloco)
        descarrega();
}

void ArquivoTexto::linha(const QString& texto)
{
    acrescentaTexto(m_pendente, texto);
    fimLinha();
}

void ArquivoTexto::descarrega()
{
    m_arquivo.escreve(m_pendente.constData(), m_pendente.size());
    // Resizing to 0 keeps the reserved capacity for the next block; `clear()` would release it.
    m_pendente.resize(0);
}

QString ArquivoTexto::publicaNumerado(const QString& prefixo, const QString& data)
{
    descarrega();
    return m_arquivo.publicaNomeLivre([&](int n) { return nomeNumerado(prefixo, data, n); });
}

QString ArquivoTexto::publicaLivre(const QString& base, const QString& extensao)
{
    descarrega();
    return m_arquivo.publicaNomeLivre(
        [&](int n) { return n == 0 ? base + extensao : QStringLiteral("%1_%2%3").arg(base).arg(n).arg(extensao); });
}

} // namespace rot
