#pragma once
// The statements of the initial loads tab: its three lists and the products
// of the ticked groups.
#include <QString>

namespace rot::consultas {

// qryProdutos: one row per active product group with its family: CODIGO_GRUPO,
// GRUPO, CODIGO_FAMILIA, FAMILIA, SELECIONADO (0); by family, then group.
const QString& produtosCargaInicial();
// qryVeiculos: one row per active vehicle: CODIGO, NUMERO_PLACA, UF_PLACA,
// MODELO, PROPRIETARIO, DENOMINACAO, ID_INTEGRACAO_RAVEX, SELECIONADO (0).
const QString& veiculosCargaInicial();
// Q_CargaIinicialCliente: the customers of the company's orders of a period
// (parameters CODIGO_EMPRESA, DATA_FATURAMENTO_INICIAL, DATA_FATURAMENTO_FINAL;
// whole days), one row per customer and delivery place, in the columns of the
// customers file.
const QString& clientesCargaInicial();
// qryCargaInicialProduto: the active products whose material's family and
// group form one of the ticked pairs (key list 3: the family in NUMERO, the
// group in CARACTER), one row per product in the columns of the products file,
// by description.
const QString& produtosDosGruposMarcados();

} // namespace rot::consultas
