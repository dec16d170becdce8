#include "host_bridge/idioma.h"

#include <QFileInfo>
#include <QSettings>

namespace rot {

const QStringList& DespachanteIdioma::idiomas()
{
    static const QStringList l = {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    return l;
}

QString DespachanteIdioma::nomeIdiomaAtivo() const { return idiomas().value(m_ativo - 1); }

void DespachanteIdioma::setIdiomaAtivo(int idioma)
{
    m_ativo = (idioma >= 1 && idioma <= idiomas().size()) ? idioma : 1;
}

bool LocalizadorGrid::carregar(const QString& arquivo)
{
    if (!QFileInfo::exists(arquivo))
        return false;
    m_arquivo = arquivo;
    QSettings s(arquivo, QSettings::IniFormat);
    // Each section of the file is one language.
    m_idiomas = s.childGroups();
    // The second language of the file; a file with a single language selects that one.
    if (m_idiomas.size() >= 2)
        m_selecionado = m_idiomas.at(1);
    else if (m_idiomas.size() == 1)
        m_selecionado = m_idiomas.at(0);
    else
        m_selecionado.clear();
    m_ativo = true;
    return true;
}

QString LocalizadorGrid::texto(const QString& chave, const QString& padrao) const
{
    if (!m_ativo || m_selecionado.isEmpty())
        return padrao;
    QSettings s(m_arquivo, QSettings::IniFormat);
    return s.value(m_selecionado + QLatin1Char('/') + chave, padrao).toString();
}

} // namespace rot
