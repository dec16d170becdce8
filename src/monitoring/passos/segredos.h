#pragma once
// Secrets (service passwords, access tokens, the PathFind uuid, application
// keys) never reach a log row, a pane line, a failure field or a message
// readable: every text the trip monitoring window stores or shows passes
// through its mask first.
//
//   MascaraSegredos mascara;
//   mascara.adicionaCredencial(usuario, senha); // the registry row's account
//   mascara.adiciona(token);                    // a value known to be secret
//   linha = mascara.aplica(respostaDoServico);
#include "platform/seguranca/mascara_segredos.h"

namespace rot::monitoramento {

// The mask of the platform (every secret of any length, in every form a
// service echoes it in), which here also hides the value of every JSON member
// or form field named like a credential (access_token, token, refresh_token,
// id_token, password, senha, uuid), whatever it is: the services hand out
// tokens the window has not learnt yet.
class MascaraSegredos : public seguranca::MascaraSegredos {
public:
    MascaraSegredos();
};

} // namespace rot::monitoramento
