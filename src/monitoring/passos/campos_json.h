#pragma once
// How the trip monitoring window reads the services' JSON answers: the text of
// the first member with a given name, searched depth first. Every success flag
// ("success"), id ("data", "id") and token the window reads goes through here,
// so the search order below is what the services' answers are written against.
#include <QString>

namespace http::json {
class Valor;
}

namespace rot::monitoramento {

// The text of the first pair named `value` (trimmed name, any letter case) in
// the JSON object `json`, searched depth first: a member holding an object is
// searched inside; a member holding a list has only its first element
// searched, which must be an object; any other member is compared by name.
// A match ends the search of the object it stands in; the search of an
// enclosing object goes on while the text found is empty. The text is a
// string's value, a number as written, "true" or "false"; null reads as empty.
// Objects and lists are never returned. Empty text for anything that is not a
// JSON object, an empty list or a list whose first element is not an object.
// Characters outside 7-bit ASCII read as "?" (the services answer in ASCII).
QString getCamposJsonString(const QString& json, const QString& value);

// The recursive step: searches `objeto` and leaves the match in `resultado`.
// Raises rot::Erro where getCamposJsonString gives the empty text.
void BuscarCampoJson(const http::json::Valor& objeto, const QString& value, QString& resultado);

} // namespace rot::monitoramento
