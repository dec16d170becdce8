#pragma once
// Runs the stand-in host's programs headless, as scripts and users run them,
// on a demo database made afresh in a private folder for each test.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef ROTEIRIZACAO_DEMODATA
#error "ROTEIRIZACAO_DEMODATA must name the demo-data tool"
#endif

namespace rot::test {

struct Execucao {
    int codigo = -1; // -1: it did not end normally within a minute
    QString saida;
    QString erros;
};

inline Execucao executa(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programa, argumentos);
    Execucao e;
    if (!p.waitForFinished(60000))
        return e;
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.saida = QString::fromUtf8(p.readAllStandardOutput());
    e.erros = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// Headless, on Qt's offscreen platform.
inline Execucao executa(const QString& programa, const QStringList& argumentos)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return executa(programa, argumentos, env);
}

// As from a console without a display: no X or Wayland display, and Qt's
// platform left to the desktop's (X11), which needs one.
inline QProcessEnvironment semTela()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

// A demo database in a private folder, as ./scripts/demo makes it.
class DemoDados : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dados = dir.filePath(QStringLiteral("dados"));
        const Execucao e = executa(QStringLiteral(ROTEIRIZACAO_DEMODATA), {QStringLiteral("--data"), dados});
        ASSERT_EQ(e.codigo, 0) << qPrintable(e.erros);
    }
    QTemporaryDir dir;
    QString dados;
};

} // namespace rot::test
