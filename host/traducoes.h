#pragma once
// The host ERP speaks its user's language in Qt's own texts too (the standard
// buttons of message boxes, the edit menus, key names): Qt's translations are
// installed on the application for the session language.

namespace host {

// Installs Qt's translations for the host language (1 Portuguese, 2 Spanish,
// 3 English: nothing to install) on the running application, replacing those
// a previous call installed. Returns false when the translation files are
// missing (the texts then stay in English).
bool instalaTraducoesQt(int idioma);

} // namespace host
