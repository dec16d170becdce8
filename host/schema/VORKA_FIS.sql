-- Schema VORKA_FIS: companies and the accounting-inconsistency scratch table.

CREATE TABLE IF NOT EXISTS VORKA_FIS.EMPRESA (
  CODIGO_EMPRESA NUMERIC PRIMARY KEY,
  RAZAO_SOCIAL   TEXT NOT NULL,
  NOME_FANTASIA  TEXT,
  CNPJ           TEXT,
  CGC            TEXT,
  INSCRICAO_ESTADUAL TEXT,
  ENDERECO       TEXT,
  NUMERO         TEXT,
  BAIRRO         TEXT,
  CIDADE         TEXT,
  UF             TEXT,
  CEP            TEXT,
  TELEFONE       TEXT
);

-- Filled per session by PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia.
CREATE TABLE IF NOT EXISTS VORKA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA NUMERIC,
  DATA           TEXT,
  CHAVE          TEXT,
  ESPECIE        TEXT,
  DOCUMENTO      TEXT,
  DESCRICAO_ERRO TEXT
);

-- Pending accounting problems the online check found; grava_inconsistencia copies
-- the session company's rows into INCONSISTENCIA_CONTABILIZACAO.
CREATE TABLE IF NOT EXISTS VORKA_FIS.PENDENCIA_CONTABIL (
  CODIGO_EMPRESA NUMERIC,
  DATA           TEXT,
  CHAVE          TEXT,
  ESPECIE        TEXT,
  DOCUMENTO      TEXT,
  DESCRICAO_ERRO TEXT
);

-- ---------------------------------------------------------------------------
-- Fixed assets; a vehicle of the fleet may be one.
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS VORKA_FIS.BEM (
  ID_BEM    INTEGER PRIMARY KEY,
  DESCRICAO TEXT
);

-- ---------------------------------------------------------------------------
-- Transport documents (CT-e, SITUACAO "A" active) and the output invoices
-- each covers: CTE -> CTE_VIAGEM (the trip) -> CTE_VIAGEM_PEDIDO (its invoices).
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS VORKA_FIS.CTE (
  ID_CTE                         INTEGER PRIMARY KEY,
  CODIGO_EMPRESA                 NUMERIC,
  NUMERO_DOCUMENTO               NUMERIC,
  SERIE                          TEXT,
  CHAVE_ACESSO                   TEXT,
  DATA_EMISSAO                   TEXT,
  SITUACAO                       TEXT,
  VALOR_TOTAL_CARGA              NUMERIC,
  VALOR_PRESTACAO_SERVICO_TOTAL  NUMERIC
);

CREATE TABLE IF NOT EXISTS VORKA_FIS.CTE_VIAGEM (
  ID_CTE_VIAGEM INTEGER PRIMARY KEY,
  ID_CTE        NUMERIC
);

CREATE TABLE IF NOT EXISTS VORKA_FIS.CTE_VIAGEM_PEDIDO (
  ID_CTE_VIAGEM_PEDIDO  INTEGER PRIMARY KEY,
  ID_CTE_VIAGEM         NUMERIC,
  SEQUENCIAL_NOTA_SAIDA NUMERIC,
  SEQUENCIAL_PEDIDO     NUMERIC
);
