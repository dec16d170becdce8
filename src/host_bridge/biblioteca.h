#pragma once
// The library's life inside the host: start-up, adoption of the host's session,
// the routing window's presentation and the shutdown before unload.
#include <QDateTime>
#include <QPointer>
#include <QString>

class QDialog;
class QObject;
class QWidget;

namespace rot {

class TDataModule_Library;
class TF_Erro;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;

// True from the start-up block to LibExit.
bool bibliotecaAtiva();

// A window the library shares (the search dialogs, the error dialog). It is
// built the first time it is used, not at start-up: building windows is most
// of what loading the library would cost, and the host pays for that load
// whether or not the windows are ever shown. Within the library's life only:
// outside it nothing is built and the instance reads as null.
template <class T>
class JanelaCompartilhada {
public:
    // The window, built now when it was not; null outside the library's life.
    // (Const like a pointer's: building it on first use is not a change of value.)
    T* data() const
    {
        if (!m_janela && bibliotecaAtiva())
            m_janela = new T();
        return m_janela.data();
    }
    // Fails with "Biblioteca não inicializada." outside the library's life.
    T* operator->() const;
    // Whether the window can be used (building it when it was not).
    explicit operator bool() const { return data() != nullptr; }
    // Whether it is built now; nothing is built to answer.
    bool isNull() const { return m_janela.isNull(); }
    // Destroys the window; the next use within the library's life builds another.
    void libera()
    {
        T* janela = m_janela.data();
        m_janela.clear();
        delete janela;
    }

private:
    mutable QPointer<T> m_janela;
};

// The shared windows, built when first used; and the data module the start-up
// block creates (null outside the library's life).
extern JanelaCompartilhada<TF_PesquisaGlobal> F_PesquisaGlobal;
extern JanelaCompartilhada<TF_PesquisaGlobal2> F_PesquisaGlobal2;
extern JanelaCompartilhada<TF_PesquisaGlobal5> F_PesquisaGlobal5;
extern JanelaCompartilhada<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
extern JanelaCompartilhada<TF_Erro> F_Erro;
extern QPointer<TDataModule_Library> DataModule_Library;

// The library's own application object: owns what the library creates and
// knows every top-level window of the plug-in, so none outlives LibExit.
QObject* aplicacaoBiblioteca();
// Adds a top-level window of the plug-in to those LibExit destroys.
void registraJanela(QWidget* janela);

// Start-up block: creates the data module and sets the short date format; the
// shared windows are built when first used.
void InicializaBiblioteca();
// Fails with "Biblioteca não inicializada." outside the library's life (before
// the start-up block ran, or after LibExit): nothing may be created then.
void verificaBibliotecaAtiva();

template <class T>
T* JanelaCompartilhada<T>::operator->() const
{
    verificaBibliotecaAtiva();
    return data();
}
// Adopts the host's session, its parameters and its language. A null handle
// fails before anything changes.
void DBSync(void* handle);
// The host's "*BDE*" parameter rows as "NAME=VALUE" lines (deleted afterwards).
QString LeParametrosSessao();
// Modal: server-clock check, then the window modally; the window is destroyed
// before returning either way. Modeless: shown at once and left alive.
void ExibeIntegracaoPedidosRoteirizacao(QDialog* janela, bool modal);
// The clock check on its own: reads the server's clock, then the local one; true
// when they are no more than 3 hours apart, either way.
bool relogioServidorConfere();
// The local clock the check reads (replaceable so tests can pin it).
void setRelogioLocal(QDateTime (*relogio)());
// Destroys every window and shared instance of the library.
void LibExit();

} // namespace rot
