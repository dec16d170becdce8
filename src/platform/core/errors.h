#pragma once
// Exceptions shared by every layer of the plug-in.
//
// `Erro` is the ordinary failure: it carries the Portuguese text meant for the
// user (and for the error dialog's technical information). `EAbort` is the
// silent abort: the operation stops and nothing is shown.
#include <QString>
#include <stdexcept>

namespace rot {

class Erro : public std::runtime_error {
public:
    explicit Erro(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// "Operation aborted": never reaches the error dialog.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() { throw EAbort(); }

// The text of any exception as the user should read it.
inline QString mensagemDe(const std::exception& e)
{
    if (auto* erro = dynamic_cast<const Erro*>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

} // namespace rot
