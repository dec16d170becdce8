#pragma once
// Runs a test under a locale whose decimal separator is a comma, as the host
// process does on a Brazilian installation (the application object takes the
// locale of the environment). The locale must exist on the machine
// (scripts/install-deps generates pt_BR.UTF-8); `disponivel` says whether it does.
#include <clocale>
#include <string>

namespace rot::test {

class LocaleVirgula {
public:
    LocaleVirgula()
    {
        const char* atual = std::setlocale(LC_ALL, nullptr);
        m_anterior = atual ? atual : "C";
        for (const char* nome : {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_ALL, nome)) {
                m_disponivel = true;
                return;
            }
        }
    }
    ~LocaleVirgula() { std::setlocale(LC_ALL, m_anterior.c_str()); }
    LocaleVirgula(const LocaleVirgula&) = delete;
    LocaleVirgula& operator=(const LocaleVirgula&) = delete;

    bool disponivel() const { return m_disponivel; }

private:
    std::string m_anterior;
    bool m_disponivel = false;
};

} // namespace rot::test
