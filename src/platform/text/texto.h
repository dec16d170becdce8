#pragma once
// The system's texts as the source writes them: UTF-8 literals with their
// accents ("Atenção, ..."), which QString reads as UTF-8 only when told.
//
//   exibirLog(t("Atenção! Falha no Envio do Pedido - ") + resposta, corVermelha());
#include <QString>

namespace rot {

inline QString t(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace rot
