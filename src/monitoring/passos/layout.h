#pragma once
// The monitoring services a company may use (LAYOUT_INTEGRACAO of its
// parameters row), in one table: the letter the parameters row holds, the
// column naming the service's API, the window's caption, and how the window
// authenticates with it. The window, its guard and the step frame read this
// table; nothing else tells the services apart by letter.
//
//   const ServicoMonitoramento& s = servicoMonitoramento(layoutDaLetra(letra));
//   janela.setWindowTitle(t("Integração Monioramento de Viagem - ") + QString::fromLatin1(s.nome));
#include <QString>

namespace rot::monitoramento {

// LAYOUT_INTEGRACAO.
enum class LayoutIntegracao {
    Nenhum,   // any letter no service has, or no parameters row
    Pathfind, // "P"
    Trafegus, // "T"
    Ravex,    // "X"
    Apisul,   // "A"
};

// How `Autenticacao` readies the client for the service's calls.
enum class TipoAutenticacao {
    Nenhuma,         // the registry row is checked, nothing else (ApisulLog signs each call with its token)
    Basica,          // the registry's user and password on every call
    TokenFormulario, // a bearer token asked with the password grant, form-encoded (Ravex)
    TokenJson,       // a bearer token asked with a JSON body of the account (PathFind)
};

struct ServicoMonitoramento {
    LayoutIntegracao layout;
    const char* letra;     // null: no service
    const char* colunaApi; // the parameters' column with the service's API id
    const char* nome;      // the window's caption ends with it
    TipoAutenticacao autenticacao;
    const char* recursoAutenticacao; // the registry resource the panel's presses authenticate with
};

// The layout of a letter as the parameters row holds it (exact, upper case).
LayoutIntegracao layoutDaLetra(const QString& letra);

// The row of a layout; Nenhum gives the row of no service.
const ServicoMonitoramento& servicoMonitoramento(LayoutIntegracao layout);

} // namespace rot::monitoramento
