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

// The shared instances created at start-up; null outside the library's life.
extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
extern QPointer<TF_Erro> F_Erro;
extern QPointer<TDataModule_Library> DataModule_Library;

// The library's own application object: owns what the library creates and
// knows every top-level window of the plug-in, so none outlives LibExit.
QObject* aplicacaoBiblioteca();
// Adds a top-level window of the plug-in to those LibExit destroys.
void registraJanela(QWidget* janela);

// Start-up block: creates the shared instances in order and sets the short date format.
void InicializaBiblioteca();
// Fails with "Biblioteca não inicializada." outside the library's life (before
// the start-up block ran, or after LibExit): nothing may be created then.
void verificaBibliotecaAtiva();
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
