/*
 * Takes a planner's return file from raw bytes to decoded lines to trimmed column fields, each
 * function working on what the one before returns.
 */
#include "routing/import/arquivo_retorno.h"

#include "platform/core/errors.h"
#include "platform/text/encoding.h"

#include <QFile>

namespace rot {

QByteArray leArquivoRetorno(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    QByteArray bytes = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    return bytes;
}

QStringList linhasDoRetorno(const QByteArray& bytes)
{
    QStringList linhas = deAnsi(bytes).split(QLatin1Char('\n'));
    // "A\r\nB\r\n" splits into "A\r", "B\r" and an empty tail; the tail goes here, the CRs below.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return linhas;
}

QString colunas(const QString& linha, int inicio, int fim)
{
    if (linha.size() < inicio)
        return QString();
    // Columns 8 to 15 become mid(7, 8); a line ending sooner gives what it has.
    return (fim > 0 ? linha.mid(inicio - 1, fim - inicio + 1) : linha.mid(inicio - 1)).trimmed();
}

} // namespace rot
