#pragma once
// The language dispatcher: which of the three languages the windows use.
#include <QString>
#include <QStringList>

namespace rot {

class DespachanteIdioma {
public:
    static const QStringList& idiomas(); // 1 "Portuguese", 2 "Spanish", 3 "English"
    int idiomaAtivo() const { return m_ativo; }
    QString nomeIdiomaAtivo() const;
    // Out-of-range numbers fall back to 1.
    void setIdiomaAtivo(int idioma);

private:
    int m_ativo = 1;
};

// The grid pack's own texts, translated from "traducaodevexpress.ini".
class LocalizadorGrid {
public:
    // Loads the file; false (and nothing changes) when it does not exist.
    bool carregar(const QString& arquivo);
    bool ativo() const { return m_ativo; }
    const QStringList& idiomas() const { return m_idiomas; }
    QString idiomaSelecionado() const { return m_selecionado; }
    // A text of the grid pack in the selected language, `padrao` when missing.
    QString texto(const QString& chave, const QString& padrao) const;

private:
    QString m_arquivo;
    QStringList m_idiomas;
    QString m_selecionado;
    bool m_ativo = false;
};

} // namespace rot
