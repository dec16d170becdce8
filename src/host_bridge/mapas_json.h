#pragma once
// Column-to-JSON field maps of the bank collection (boleto) issuing service:
// title and payer, print, issuer, account and agreement. Built when first read.
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace rot {

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)), FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSon) {}

    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setNomeColunaDataSet(const QString& v) { FNomeColunaDataSet = v; }
    void setNomeColunaAPI(const QString& v) { FNomeColunaAPI = v; }
    void setTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// A list of names, each owning its map entry, kept in the order built.
class ListaMapaJSON {
public:
    void adiciona(const QString& nome, std::unique_ptr<TDeDadosParaJSON> item);
    int count() const { return static_cast<int>(m_itens.size()); }
    const QString& nome(int i) const { return m_itens[i].first; }
    const TDeDadosParaJSON* item(int i) const { return m_itens[i].second.get(); }
    const TDeDadosParaJSON* busca(const QString& nome) const;

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> m_itens;
};

struct MapasBoleto {
    ListaMapaJSON tituloSacado;  // 33 entries
    ListaMapaJSON impressao;     // 1
    ListaMapaJSON cedente;       // 11
    ListaMapaJSON conta;         // 10
    ListaMapaJSON convenio;      // 15
};

// The maps, built when first read.
const MapasBoleto& mapasBoleto();

} // namespace rot
