#pragma once
// Runs the other process of the data folder (tests/host_support/outro_processo_main.cpp)
// and returns what it printed.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace rot::test {

inline QString outroProcesso(const QStringList& argumentos)
{
    QProcess p;
    p.start(QStringLiteral(ROTEIRIZACAO_OUTRO_PROCESSO), argumentos);
    if (!p.waitForFinished(30000))
        return QStringLiteral("não terminou");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

} // namespace rot::test
