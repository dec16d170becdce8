#pragma once
// Runs a test in a given time zone (TZ) and restores the process's zone after.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace rot::test {

class FusoHorario {
public:
    explicit FusoHorario(const char* zona) : m_tinha(qEnvironmentVariableIsSet("TZ")), m_antigo(qgetenv("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~FusoHorario()
    {
        if (m_tinha)
            qputenv("TZ", m_antigo);
        else
            qunsetenv("TZ");
        tzset();
    }
    FusoHorario(const FusoHorario&) = delete;
    FusoHorario& operator=(const FusoHorario&) = delete;

private:
    bool m_tinha;
    QByteArray m_antigo;
};

} // namespace rot::test
