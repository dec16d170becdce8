-- Schema VORKA_FIN: customers, their delivery places, representatives, sales
-- regions and customer types.

-- Customers. TIPO_PESSOA "J" legal entity (CGC holds the CNPJ), "F" person (CPF).
-- SITUACAO "A" active. ID_ENTIDADE links to the entity's telephones.
CREATE TABLE IF NOT EXISTS VORKA_FIN.CLIENTE (
  CODIGO_CLIENTE          INTEGER PRIMARY KEY,
  ID_ENTIDADE             NUMERIC,
  RAZAO_SOCIAL            TEXT,
  NOME_FANTAZIA           TEXT,
  CGC                     TEXT,
  TIPO_PESSOA             TEXT,
  INSCRICAO_ESTADUAL      TEXT,
  E_MAIL                  TEXT,
  CONTATO                 TEXT,
  SITUACAO                TEXT,
  ENDERECO                TEXT,
  NUMERO                  TEXT,
  BAIRRO                  TEXT,
  CIDADE                  TEXT,
  UF                      TEXT,
  CEP                     TEXT,
  LATITUDE                TEXT,
  LONGITUDE               TEXT,
  ID_INTEGRACAO_RAVEX     TEXT,
  ID_SETOR_ENTREGA        NUMERIC,
  ID_JANELA_ENTREGA       NUMERIC,
  SEQUENCIAL_REGIAO_VENDA NUMERIC,
  ID_TIPO_CLIENTE         NUMERIC,
  ID_TIPO_CADASTRO        NUMERIC,
  -- The customer's state and city at Ravex.
  ID_UF_RAVEX             TEXT,
  ID_CIDADE_RAVEX         TEXT
);

-- Other places a customer takes deliveries at; an order may name one.
CREATE TABLE IF NOT EXISTS VORKA_FIN.LOCAL_ENTREGA (
  SEQUENCIAL_LOCAL_ENTREGA INTEGER PRIMARY KEY,
  CODIGO_CLIENTE           NUMERIC NOT NULL,
  ENDERECO                 TEXT,
  NUMERO                   TEXT,
  BAIRRO                   TEXT,
  CIDADE                   TEXT,
  UF                       TEXT,
  CEP                      TEXT,
  LATITUDE                 TEXT,
  LONGITUDE                TEXT,
  ID_UF_RAVEX              TEXT,
  ID_CIDADE_RAVEX          TEXT
);
CREATE INDEX IF NOT EXISTS VORKA_FIN.IX_LOCAL_ENTREGA_CLIENTE ON LOCAL_ENTREGA (CODIGO_CLIENTE);

-- Sales representatives.
CREATE TABLE IF NOT EXISTS VORKA_FIN.REPRESENTANTE (
  CODIGO_REPRESENTANTE INTEGER PRIMARY KEY,
  RAZAO_SOCIAL         TEXT,
  NOME_FANTASIA        TEXT
);

CREATE TABLE IF NOT EXISTS VORKA_FIN.REGIAO_VENDA (
  SEQUENCIAL_REGIAO_VENDA INTEGER PRIMARY KEY,
  NOME                    TEXT
);

-- Customer types; Ravex knows each as a reference group.
CREATE TABLE IF NOT EXISTS VORKA_FIN.TIPO_CLIENTE (
  ID_TIPO_CLIENTE     INTEGER PRIMARY KEY,
  DESCRICAO           TEXT,
  ID_INTEGRACAO_RAVEX TEXT
);

-- Registration types of customers; the Pathfind and Roadnet customers files
-- send the first characters of CODIGO as the customer's channel.
CREATE TABLE IF NOT EXISTS VORKA_FIN.TIPO_CADASTRO (
  ID_TIPO_CADASTRO INTEGER PRIMARY KEY,
  CODIGO           TEXT,
  DESCRICAO        TEXT
);

-- ---------------------------------------------------------------------------
-- Cities, with their IBGE municipality code.
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS VORKA_FIN.CIDADE (
  ID_CIDADE             INTEGER PRIMARY KEY,
  CODIGO                NUMERIC,
  DESCRICAO             TEXT,
  UF                    TEXT,
  CODIGO_MUNICIPIO_IBGE NUMERIC
);
