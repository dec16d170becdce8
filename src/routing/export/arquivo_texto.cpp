#include "routing/export/arquivo_texto.h"

#include "platform/core/errors.h"
#include "platform/text/encoding.h"
#include "routing/export/campos_exportacao.h"

#include <QDir>
#include <QFileInfo>

namespace rot {

namespace {
constexpr qsizetype kBloco = 256 * 1024;

[[noreturn]] void falhaArquivo(const QFile& arquivo)
{
    throw Erro(QStringLiteral("Erro de E/S no arquivo %1: %2")
                   .arg(QDir::toNativeSeparators(arquivo.fileName()), arquivo.errorString()));
}
} // namespace

std::unique_ptr<QFile> criaArquivoLivre(const QString& diretorio, const QString& prefixo, const QString& data)
{
    QDir().mkpath(diretorio);
    const QDir pasta(diretorio);
    for (int n = 0;; ++n) {
        const QString nome = n == 0 ? QStringLiteral("%1-%2.txt").arg(prefixo, data)
                                    : QStringLiteral("%1-%2_%3.txt").arg(prefixo, data).arg(n);
        auto arquivo = std::make_unique<QFile>(pasta.filePath(nome));
        if (arquivo->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return arquivo;
        const QFileInfo info(arquivo->fileName());
        // Only a name that is taken moves on to the next number; any other
        // failure (no directory, no permission) is the failure to create the file.
        if (!info.exists() && !info.isSymLink())
            falhaArquivo(*arquivo);
    }
}

ArquivoTexto::ArquivoTexto(std::unique_ptr<QFile> arquivo) : m_arquivo(std::move(arquivo)) {}

ArquivoTexto::~ArquivoTexto()
{
    if (m_arquivo && m_arquivo->isOpen()) {
        // Reached only when a failure skipped `fecha`: keep what was composed.
        m_arquivo->write(m_pendente);
        m_arquivo->close();
    }
}

ArquivoTexto ArquivoTexto::substitui(const QString& caminho)
{
    auto arquivo = std::make_unique<QFile>(caminho);
    if (!arquivo->open(QIODevice::WriteOnly | QIODevice::Truncate))
        falhaArquivo(*arquivo);
    return ArquivoTexto(std::move(arquivo));
}

void ArquivoTexto::linha(const QString& texto)
{
    // No value may split a record: a line break or tab inside one becomes a blank.
    m_pendente += paraAnsi(semQuebras(texto));
    m_pendente += "\r\n";
    if (m_pendente.size() >= kBloco)
        descarrega();
}

void ArquivoTexto::descarrega()
{
    if (m_pendente.isEmpty())
        return;
    if (m_arquivo->write(m_pendente) != m_pendente.size()) {
        m_pendente.clear();
        falhaArquivo(*m_arquivo);
    }
    m_pendente.clear();
}

void ArquivoTexto::fecha()
{
    if (!m_arquivo || !m_arquivo->isOpen())
        return;
    descarrega();
    if (!m_arquivo->flush())
        falhaArquivo(*m_arquivo);
    m_arquivo->close();
    if (m_arquivo->error() != QFileDevice::NoError)
        falhaArquivo(*m_arquivo);
}

} // namespace rot
