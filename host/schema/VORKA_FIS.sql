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
