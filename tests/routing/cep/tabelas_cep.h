#pragma once
// The host's city and postal-code tables as the postal-code tests start them
// (São Paulo as city 1, no postal code, the next new city 41) and read them
// back, each as one text.
#include "host_support/host_fixture.h"

namespace rot::test {

class TabelasCepTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        reiniciaTabelasCep();
    }
    void reiniciaTabelasCep() const
    {
        host->exec(QStringLiteral(
            "DELETE FROM VORKA_FIN.CEP; DELETE FROM VORKA_FIN.CIDADE;"
            "INSERT INTO VORKA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES "
            "(1, 1, 'SAO PAULO', 'SP', 3550308);"
            "UPDATE VORKA.SEQUENCIA SET VALOR = 40 WHERE NOME = 'VORKA_FIN.SQ_CIDADE';"));
    }
    QString tabela(const char* sql) const { return host->valor(QString::fromLatin1(sql)).toString(); }
    // "id|code|name|state|municipality code" of each city by id, ";" between.
    QString cidades() const
    {
        return tabela("SELECT GROUP_CONCAT(ID_CIDADE || '|' || CODIGO || '|' || DESCRICAO || '|' || UF || '|' || "
                      "CODIGO_MUNICIPIO_IBGE, ';') FROM (SELECT * FROM VORKA_FIN.CIDADE ORDER BY ID_CIDADE)");
    }
    // "postal code|street|city|district" of each postal code, ";" between.
    QString ceps() const
    {
        return tabela("SELECT GROUP_CONCAT(CEP || '|' || LOGRADOURO || '|' || CODIGO_CIDADE || '|' || BAIRRO, ';') "
                      "FROM (SELECT * FROM VORKA_FIN.CEP ORDER BY CEP)");
    }
};

} // namespace rot::test
