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
  ID_CIDADE_RAVEX         TEXT,
  -- The customer's city (VORKA_FIN.CIDADE.ID_CIDADE): its IBGE code goes to Trafegus.
  CODIGO_CIDADE           NUMERIC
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
  ID_CIDADE_RAVEX          TEXT,
  -- The place's city (VORKA_FIN.CIDADE.ID_CIDADE): its IBGE code goes to Trafegus.
  CODIGO_CIDADE            NUMERIC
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

-- ---- Taxpayer-registry check (customer occurrences, block history, cities, postal codes) ----

-- What happened with a customer. TIPO_CONSULTA "Z" marks an automatic registry
-- check; ARQUIVO holds the registry's answer, NOME_ARQUIVO its file name.
CREATE TABLE IF NOT EXISTS VORKA_FIN.OCORRENCIA_CLIENTE (
  SEQUENCIAL_OCORRENCIA_CLIENTE INTEGER PRIMARY KEY,
  CODIGO_CLIENTE                NUMERIC,
  DATA                          TEXT,
  DATA_CRIACAO                  TEXT,
  TIPO_CONSULTA                 TEXT,
  TIPO_OCORRENCIA               NUMERIC,
  HISTORICO                     TEXT,
  USUARIO                       TEXT,
  ARQUIVO                       TEXT,
  NOME_ARQUIVO                  TEXT
);
CREATE INDEX IF NOT EXISTS VORKA_FIN.IX_OCORRENCIA_CLIENTE ON OCORRENCIA_CLIENTE (CODIGO_CLIENTE);

-- Blocks and releases of customers. TIPO "B" blocked; TIPO_MOTIVO 7: inactive
-- at the taxpayer registry.
CREATE TABLE IF NOT EXISTS VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (
  ID_HISTORICO_BLOQUEIO INTEGER PRIMARY KEY,
  DATA                  TEXT,
  MOTIVO                TEXT,
  TIPO                  TEXT,
  CODIGO_CLIENTE        NUMERIC,
  USUARIO               TEXT,
  TIPO_MOTIVO           NUMERIC
);
CREATE INDEX IF NOT EXISTS VORKA_FIN.IX_HISTORICO_BLOQUEIO_CLIENTE ON HISTORICO_BLOQUEIO_CLIENTE (CODIGO_CLIENTE);

-- Cities are looked up by state and name, and by municipality code.
CREATE INDEX IF NOT EXISTS VORKA_FIN.IX_CIDADE_UF_DESCRICAO ON CIDADE (UF, DESCRICAO);
CREATE INDEX IF NOT EXISTS VORKA_FIN.IX_CIDADE_IBGE ON CIDADE (CODIGO_MUNICIPIO_IBGE);

-- Postal codes ("99999-999") with their street and district.
CREATE TABLE IF NOT EXISTS VORKA_FIN.CEP (
  CEP           TEXT PRIMARY KEY,
  LOGRADOURO    TEXT,
  CODIGO_CIDADE NUMERIC,
  BAIRRO        TEXT
);
