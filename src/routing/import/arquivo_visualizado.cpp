/*
 * Writes stored bytes under a cleaned file name into a temporary folder, which is made at the
 * first write and reused by later writes of the same object.
 */
#include "routing/import/arquivo_visualizado.h"

#include "platform/core/errors.h"

#include <QDir>
#include <QSaveFile>

namespace rot {

QString nomeArquivoVisualizado(const QString& nomeArquivo)
{
    // The last part after any folder separator, of either system.
    QString nome = nomeArquivo.mid(qMax(nomeArquivo.lastIndexOf(u'/'), nomeArquivo.lastIndexOf(u'\\')) + 1);
    // For "..\a:b.txt" the step above leaves "a:b.txt", and dropping the colon gives "ab.txt".
    QString limpo;
    for (const QChar c : nome)
        if (c.category() != QChar::Other_Control && !QStringView(u"<>:\"|?*").contains(c))
            limpo += c;
    // No leading or trailing dots or blanks: no "..", no hidden file.
    while (!limpo.isEmpty() && (limpo.front() == u'.' || limpo.front().isSpace()))
        limpo.remove(0, 1);
    // A name of nothing but dots and blanks is already empty here and takes the fallback name.
    while (!limpo.isEmpty() && (limpo.back() == u'.' || limpo.back().isSpace()))
        limpo.chop(1);
    return limpo.isEmpty() ? QStringLiteral("retorno.txt") : limpo;
}

QString PastaVisualizacao::grava(const QByteArray& conteudo, const QString& nomeArquivo)
{
    if (!m_pasta) {
        // Held in a local until it proves valid, so a failed creation leaves m_pasta null and the
        // next call tries again.
        auto pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/roteirizacao-XXXXXX"));
        if (!pasta->isValid())
            throw Erro(QStringLiteral("Não foi possível criar a pasta temporária: %1").arg(pasta->errorString()));
        m_pasta = std::move(pasta);
    }
    const QString caminho = QDir(m_pasta->path()).filePath(nomeArquivoVisualizado(nomeArquivo));
    QSaveFile arquivo(caminho);
    // QSaveFile replaces the target at commit, so a failed write leaves an earlier file of that
    // name as it was.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    return caminho;
}

QString PastaVisualizacao::caminho() const { return m_pasta ? m_pasta->path() : QString(); }

} // namespace rot
