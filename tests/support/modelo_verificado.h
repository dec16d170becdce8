#pragma once
// Runs Qt's item-model checker on a model for the length of a test and
// collects what it finds, so a test can expect no finding at all.
#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QStringList>

#include <memory>
#include <vector>

namespace rot::test {

class ModeloVerificado {
public:
    explicit ModeloVerificado(QAbstractItemModel* modelo)
    {
        if (ativos()++ == 0) {
            achados().clear();
            anterior() = qInstallMessageHandler(&ModeloVerificado::registra);
        }
        m_tester = std::make_unique<QAbstractItemModelTester>(
            modelo, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModeloVerificado()
    {
        m_tester.reset();
        if (--ativos() == 0) {
            qInstallMessageHandler(anterior());
            anterior() = nullptr;
        }
    }
    ModeloVerificado(const ModeloVerificado&) = delete;
    ModeloVerificado& operator=(const ModeloVerificado&) = delete;

    // What the checker reported since it was attached.
    static QStringList& achados()
    {
        static QStringList lista;
        return lista;
    }

private:
    static int& ativos()
    {
        static int n = 0;
        return n;
    }
    static QtMessageHandler& anterior()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void registra(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
    {
        if (contexto.category && QLatin1String(contexto.category).startsWith(QLatin1String("qt.modeltest"))) {
            achados() << texto;
            return;
        }
        if (anterior())
            anterior()(tipo, contexto, texto);
    }
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace rot::test
