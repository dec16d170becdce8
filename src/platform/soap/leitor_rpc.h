#pragma once
// Reading of rpc/encoded responses (see leitor_rpc.cpp).
#include "platform/soap/mensagem.h"

namespace soap::leitura {

Resposta lerRespostaRpc(const QByteArray& xml, const RespostaEsperada& esperada, const OpcoesLeitura& opcoes);

} // namespace soap::leitura
