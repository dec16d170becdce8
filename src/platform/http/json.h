#pragma once
// JSON as the outside services speak it.
//
// A value keeps what the services depend on: the members of an object in the
// order they were read or inserted (several services read them by position),
// and a number's text exactly as it was written ("1.50" stays "1.50", a long
// id keeps every digit). Reading a number as a value never depends on the
// process locale. Text is parsed and escaped by nlohmann's JSON library
// (strict UTF-8, no comments, nothing after the value); the tree is ours,
// since nlohmann's own values cannot keep a number's text.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <vector>

namespace http::json {

struct Membro;

class Valor {
public:
    enum class Tipo { Nulo, Booleano, Numero, Texto, Lista, Objeto };

    Valor(); // null
    Valor(const Valor&);
    Valor(Valor&&) noexcept;
    Valor& operator=(const Valor&);
    Valor& operator=(Valor&&) noexcept;
    ~Valor();

    static Valor nulo() { return {}; }
    static Valor booleano(bool valor);
    static Valor numero(qint64 valor);
    // Written with the shortest text that reads back as the same double;
    // raises rot::Erro for NaN and infinities, which JSON cannot carry.
    static Valor numero(double valor);
    // A number written exactly as given ("0.10", "1e3"), of any length; raises
    // rot::Erro when the text is not a JSON number.
    static Valor numeroComTexto(const QString& texto);
    static Valor texto(const QString& valor);
    static Valor lista();
    static Valor objeto();

    // Parses one JSON value (UTF-8, an optional byte-order mark). Raises
    // rot::Erro naming the position for anything else, for unpaired surrogates
    // and for nesting deeper than 512 levels.
    static Valor ler(const QByteArray& utf8);

    Tipo tipo() const { return m_tipo; }
    bool ehNulo() const { return m_tipo == Tipo::Nulo; }
    bool ehObjeto() const { return m_tipo == Tipo::Objeto; }
    bool ehLista() const { return m_tipo == Tipo::Lista; }
    bool ehNumero() const { return m_tipo == Tipo::Numero; }
    bool ehTexto() const { return m_tipo == Tipo::Texto; }
    bool ehBooleano() const { return m_tipo == Tipo::Booleano; }

    // The text of a scalar: a string's value, a number's text as written,
    // "true" or "false"; empty for null, lists and objects.
    QString comoTexto() const;
    // A number's value; nullopt for anything but a number (a whole-number read
    // also for a number with a fraction or beyond 64 bits). A number too close
    // to zero for a double reads as zero with its sign (or as the nearest
    // subnormal); one too large for a double raises rot::Erro.
    std::optional<double> comoDouble() const;
    std::optional<qint64> comoInteiro() const;
    std::optional<bool> comoBooleano() const;

    // Objects: the first member with that name (names are case-sensitive), or
    // null when there is none or this is not an object.
    const Valor* membro(QStringView nome) const;
    Valor* membro(QStringView nome);
    const std::vector<Membro>& membros() const { return m_membros; }
    // Appends a member, or replaces the value of the first member with that
    // name where it stands. Raises rot::Erro when this is not an object.
    Valor& inserir(const QString& nome, Valor valor);

    // Lists.
    const std::vector<Valor>& itens() const { return m_itens; }
    Valor& acrescentar(Valor valor); // raises rot::Erro when this is not a list

    // Compact JSON text, UTF-8, strings escaped. Raises rot::Erro for a
    // string holding an unpaired surrogate (half a character).
    QByteArray escrever() const;

    friend bool operator==(const Valor& a, const Valor& b);

private:
    friend class Construtor;
    void escreverEm(std::string& saida) const;

    Tipo m_tipo = Tipo::Nulo;
    std::string m_escalar; // UTF-8 string value, or a number's text
    bool m_booleano = false;
    std::vector<Valor> m_itens;
    std::vector<Membro> m_membros;
};

struct Membro {
    QString nome;
    Valor valor;
    friend bool operator==(const Membro& a, const Membro& b) = default;
};

} // namespace http::json
