/*
 * Holds the tables that link dataset columns to the service's field names and JSON types. constroi
 * fills five lists, using coluna where both names are known and nome where just the key and type
 * are; mapasBoleto hands out the single read-only result. Readers either walk a list by index or
 * look a key up with busca.
 */
#include "host_bridge/mapas_json.h"

namespace rot {

// Takes ownership of item. Duplicates are not checked: a second entry with the same name counts
// and can be reached by index, but busca stops at the first.
void ListaMapaJSON::adiciona(const QString& nome, std::unique_ptr<TDeDadosParaJSON> item)
{
    m_itens.emplace_back(nome, std::move(item));
}

// Exact, case-sensitive match by linear scan; null when the name is absent. The list keeps
// ownership, so the pointer is good for as long as the list lives.
const TDeDadosParaJSON* ListaMapaJSON::busca(const QString& nome) const
{
    for (const auto& [n, item] : m_itens)
        if (n == nome)
            return item.get();
    return nullptr;
}

namespace {

using T = TJSONTipoCampo;

// The dataset column doubles as the list key: busca("VALOR") gives the entry whose NomeColunaAPI
// is "TituloValor".
void coluna(ListaMapaJSON& lista, const char* coluna, const char* campo, T tipo = T::tpString)
{
    const QString c = QString::fromLatin1(coluna);
    lista.adiciona(c, std::make_unique<TDeDadosParaJSON>(c, QString::fromLatin1(campo), tipo));
}

// Both names inside the entry stay empty, so a reader has to take the field name from the list
// key, nome(i).
void nome(ListaMapaJSON& lista, const char* n, T tipo = T::tpString)
{
    lista.adiciona(QString::fromLatin1(n), std::make_unique<TDeDadosParaJSON>(QString(), QString(), tipo));
}

MapasBoleto constroi()
{
    MapasBoleto m;
    // A reference is required: the lists hold unique_ptr and can't be copied, and the rows must
    // land in m.
    auto& t = m.tituloSacado;
    // Without a fourth argument the type is tpString. In this list that covers the dates,
    // DESCONTO, MULTA and DIAS_PROTESTO as well; VALOR and hibrido are the two exceptions.
    coluna(t, "LOCAL_PAGAMENTO", "TituloLocalPagamento");
    coluna(t, "CONTA_CORRENTE_DEFAULT", "CedenteContaNumero");
    coluna(t, "DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV");
    coluna(t, "ID_ESPECIE_COBRANCA", "CedenteConvenioNumero");
    coluna(t, "CODIGO_BANCO", "CedenteContaCodigoBanco");
    coluna(t, "CNPJ_CLIENTE", "SacadoCPFCNPJ");
    coluna(t, "EMAIL_FINANCEIRO", "SacadoEmail");
    coluna(t, "ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero");
    coluna(t, "BAIRRO", "SacadoEnderecoBairro");
    coluna(t, "CEP", "SacadoEnderecoCep");
    coluna(t, "CIDADE", "SacadoEnderecoCidade");
    coluna(t, "COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento");
    coluna(t, "ENDERECO", "SacadoEnderecoLogradouro");
    // Where both names are equal, the dataset is expected to supply a column already named like
    // the service's field.
    coluna(t, "SacadoEnderecoPais", "SacadoEnderecoPais");
    coluna(t, "UF", "SacadoEnderecoUf");
    coluna(t, "NOME_CLIENTE", "SacadoNome");
    coluna(t, "SacadoTelefone", "SacadoTelefone");
    coluna(t, "SacadoCelular", "SacadoCelular");
    coluna(t, "DATA_EMISSAO", "TituloDataEmissao");
    coluna(t, "DATA_VENCIMENTO", "TituloDataVencimento");
    coluna(t, "NUMERO_TITULO_BANCO", "TituloNossoNumero");
    coluna(t, "NUMERO_TITULO", "TituloNumeroDocumento");
    coluna(t, "VALOR", "TituloValor", T::tpMoney);
    coluna(t, "ACEITE_COBRANCA", "TituloAceite");
    coluna(t, "TituloDocEspecie", "TituloDocEspecie");
    coluna(t, "DATA_DESCONTO", "TituloDataDesconto");
    coluna(t, "DESCONTO", "TituloValorDescontoTaxa");
    coluna(t, "TituloCodigoMulta", "TituloCodigoMulta");
    coluna(t, "TituloDataMulta", "TituloDataMulta");
    coluna(t, "MULTA", "TituloValorMultaTaxa");
    coluna(t, "CODIGO_PROTESTO", "titulocodprotesto");
    coluna(t, "DIAS_PROTESTO", "TituloPrazoProtesto");
    coluna(t, "hibrido", "hibrido", T::tpBoolean);

    coluna(m.impressao, "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", T::tpInteger);

    for (const char* n : {"CedenteRazaoSocial", "CedenteNomeFantasia", "CedenteCPFCNPJ", "CedenteEnderecoLogradouro",
                          "CedenteEnderecoNumero", "CedenteEnderecoComplemento", "CedenteEnderecoBairro",
                          "CedenteEnderecoCEP", "CedenteEnderecoCidadeIBGE", "CedenteTelefone", "CedenteEmail"})
        nome(m.cedente, n);

    for (const char* n : {"ContaCodigoBanco", "ContaAgencia", "ContaAgenciaDV", "ContaNumero", "ContaNumeroDV",
                          "ContaTipo", "ContaCodigoBeneficiario", "ContaCodigoEmpresa"})
        nome(m.conta, n);
    nome(m.conta, "ContaValidacaoAtiva", T::tpBoolean);
    nome(m.conta, "ContaImpressaoAtualizada", T::tpBoolean);

    // Position in the list is the order of these calls, and nome(i) and item(i) expose it. That is
    // why the run of names is split into single calls wherever the type changes, rather than
    // grouped by type: 5 texts, 5 mixed, 4 texts and 1 boolean make 15.
    auto& c = m.convenio;
    for (const char* n : {"ConvenioNumero", "ConvenioDescricao", "ConvenioCarteira", "ConvenioEspecie", "ConvenioPadraoCNAB"})
        nome(c, n);
    nome(c, "ConvenioReiniciarDiariamente", T::tpBoolean);
    nome(c, "ConvenioNumeroRemessa");
    nome(c, "ConvenioUtilizaVan", T::tpBoolean);
    nome(c, "Conta", T::tpInteger);
    nome(c, "ConvenioDensidaDeRemessa", T::tpInteger);
    for (const char* n : {"ConvenioApiId", "ConvenioApiKey", "ConvenioApiSecret", "ConvenioEstacao"})
        nome(c, n);
    nome(c, "ConvenioNossoNumeroBanco", T::tpBoolean);
    return m;
}

} // namespace

// Threads that arrive together wait for one build, as C++ guards the first run of a local static.
// Callers get a reference to the same object and can't alter it.
const MapasBoleto& mapasBoleto()
{
    // Built once, when first read (loading the library builds nothing it does
    // not need before the host's first call), and freed at unload.
    static const MapasBoleto mapas = constroi();
    return mapas;
}

} // namespace rot
