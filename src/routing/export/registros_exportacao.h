#pragma once
// The records an export builds from the ticked rows of an order list, and the
// ordered, owning lists that hold them under a key text.
#include <QDate>
#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rot {

// Order of the generic layout (the Pathfind files are read from the database,
// so that export builds no record per order).
struct TPedidoRoteirizador {
    QString idCliente;
    QString numeroPedido;      // right-aligned in its 15 positions (cut to them)
    qlonglong sequencial = 0;  // the order's id whole: what key list 1 and the recording use
    QString pedidoInativo;
    QString peso;
    QString volume;
    QString situacaoPedido;
    QString situacaoIntegracao;
};

// Customer of the generic layout.
struct TClienteRoteirizador {
    QString id;
    QString nome;
    QString endereco;
    QString cidade;
    QString estado;
    QString cep;
    QString telefone;
    QString fax;
};

// Order of the Visilog layout, fields in the order of the orders sheet's columns.
struct TPedidoRastreador {
    QString Documento;
    QString CNPJCliente;
    QString Nome;
    QString DTRegistro;
    QDate DTPrevistaOperacao; // null: no planned date
    double Peso = 0;
    double Volume = 0;
    double Valor = 0;
    double TempoServico = 0;
    double InicioJanela = 0;
    double FimJanela = 0;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString EstadoUF;
    QString CEP;
    QString Complemento;
    QString Referencia;
    double Longitude = 0;
    double Latitude = 0;
    QString Obs;
    QString TipoTrans;
    QString TipoOperacao;
    QString situacaoPedido;
    QString situacaoIntegracao;
};

// Customer of the Visilog layout, fields in the order of the customers sheet's columns.
struct TClienteRastreador {
    QString IDEntrada;
    QString CNPJ; // holds the customer code
    QString Nome;
    QString Endereco;
    QString Numero;
    QString Referencia;
    QString Bairro;
    QString Cidade;
    QString EstadoUF;
    QString CEP;
    QString Interfac;
    QString Complemento;
    double Latitude = 0;
    double Longitude = 0;
    QString TipoTransp;
    QString DTRegistro;
    double InicioJanela = 0;
    double FimJanela = 0;
    double TempoServico = 0;
    QString CodSetor;
    QString DescSetor;
    QString CodSubSetor;
    QString DescSubSetor;
    QString CodRegiao;
    QString DescRegiao;
    QString Obs;
    QString EndereTransp;
    QString NumTransp;
    QString CepTransp;
    QString BairroTransp;
    QString CidadeTransp;
    QString EstadoUFTransp;
    QString ComplemTransp;
    QString NomeTransp;
    double LatitudeTransp = 0;
    double LongitudeTransp = 0;
    QString situacaoIntegracao;
};

// An ordered list of (key, record) pairs that owns its records.
template <class T>
class ListaExportacao {
public:
    using Item = std::pair<QString, std::unique_ptr<T>>;

    // Take the key out of the record before the call: the record is moved in.
    T& adiciona(const QString& chave, std::unique_ptr<T> registro)
    {
        m_indice.emplace(chave, m_itens.size());
        m_itens.emplace_back(chave, std::move(registro));
        return *m_itens.back().second;
    }
    bool contem(const QString& chave) const { return m_indice.find(chave) != m_indice.end(); }
    int count() const { return static_cast<int>(m_itens.size()); }
    bool isEmpty() const { return m_itens.empty(); }
    const QString& chave(int i) const { return m_itens[static_cast<std::size_t>(i)].first; }
    const T& registro(int i) const { return *m_itens[static_cast<std::size_t>(i)].second; }
    void clear()
    {
        m_itens.clear();
        m_indice.clear();
    }

    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

private:
    struct HashTexto {
        std::size_t operator()(const QString& s) const noexcept { return qHash(s); }
    };
    std::vector<Item> m_itens;
    std::unordered_map<QString, std::size_t, HashTexto> m_indice;
};

// Releases every record of a list; a missing list is no error.
template <class T>
void liberaLista(std::unique_ptr<ListaExportacao<T>>& lista) noexcept
{
    lista.reset();
}

} // namespace rot
