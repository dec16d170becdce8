-- Schema VORKA_MAT: materials and the states of the federation.

-- States by their two-letter code; "EX" stands for abroad.
CREATE TABLE IF NOT EXISTS VORKA_MAT.ESTADO (
  UF   TEXT PRIMARY KEY,
  NOME TEXT
);

-- ---------------------------------------------------------------------------
-- Suppliers, by their entity; the trip expenses of a loading list are booked
-- against the supplier that is the company itself.
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS VORKA_MAT.FORNECEDOR (
  CODIGO_FORNECEDOR INTEGER PRIMARY KEY,
  ID_ENTIDADE       NUMERIC,
  RAZAO_SOCIAL      TEXT
);

-- ---- Initial loads (product families and groups) ----

CREATE TABLE IF NOT EXISTS VORKA_MAT.FAMILIA (
  CODIGO_FAMILIA INTEGER PRIMARY KEY,
  DESCRICAO      TEXT
);

-- Groups inside a family; a group code may repeat in another family. ATIVO 1 active.
CREATE TABLE IF NOT EXISTS VORKA_MAT.GRUPO (
  CODIGO_FAMILIA NUMERIC NOT NULL,
  CODIGO_GRUPO   NUMERIC NOT NULL,
  DESCRICAO      TEXT,
  ATIVO          NUMERIC,
  PRIMARY KEY (CODIGO_FAMILIA, CODIGO_GRUPO)
);

-- Materials: what a product is made of, classified by family and group.
CREATE TABLE IF NOT EXISTS VORKA_MAT.MATERIAL (
  CODIGO_MATERIAL INTEGER PRIMARY KEY,
  DESCRICAO       TEXT,
  CODIGO_FAMILIA  NUMERIC,
  CODIGO_GRUPO    NUMERIC
);

-- ---- Integration API registry of the trip-monitoring services ----

-- One row per outside service a company talks to: its base address and the
-- credentials it is called with (DOMINIO: operator or account code), and the
-- last access token it issued.
CREATE TABLE IF NOT EXISTS VORKA_MAT.INTEGRACAO_API (
  ID_INTEGRACAO_API INTEGER PRIMARY KEY,
  NOME              TEXT,
  DOMINIO           TEXT,
  USUARIO           TEXT,
  SENHA             TEXT,
  TOKEN             TEXT,
  URL               TEXT
);

-- The operations of a service: the path after the API's address (it may hold
-- markers such as ":id_rota") and, as text "dd/mm/yyyy hh24:mi:ss", the time
-- of the operation's last logged call.
CREATE TABLE IF NOT EXISTS VORKA_MAT.INTEGRACAO_RECURSO (
  ID_INTEGRACAO_RECURSO INTEGER PRIMARY KEY,
  ID_INTEGRACAO_API     NUMERIC NOT NULL,
  NOME_RECURSO          TEXT,
  STORED_PROCEDURE      TEXT,
  PONTEIRO_INTEGRACAO   TEXT,
  FREQUENCIA            NUMERIC
);
CREATE INDEX IF NOT EXISTS VORKA_MAT.IX_INTEGRACAO_RECURSO_API ON INTEGRACAO_RECURSO (ID_INTEGRACAO_API);

-- One row per call to a service (and per failed operation), read by the
-- host's integration console. RESOLVE_INTEGRACAO 1: pending.
CREATE TABLE IF NOT EXISTS VORKA_MAT.INTEGRACAO_LOG (
  ID_INTEGRACAO_LOG     INTEGER PRIMARY KEY,
  ID_INTEGRACAO_RECURSO NUMERIC,
  TIMESTAMP_LOG         TEXT,
  IDENTIFICADOR         TEXT,
  CHAVE                 TEXT,
  SITUACAO              TEXT,
  JSON_ENVIO            TEXT,
  JSON_RETORNO          TEXT,
  MENSAGEM_RETORNO      TEXT,
  RESOLVE_INTEGRACAO    NUMERIC
);
CREATE INDEX IF NOT EXISTS VORKA_MAT.IX_INTEGRACAO_LOG_RECURSO ON INTEGRACAO_LOG (ID_INTEGRACAO_RECURSO);

-- ---------------------------------------------------------------------------
-- Output invoices of the orders (one per invoiced order) and their returns.
-- The trip monitoring services read them for a shipment's weights, values,
-- volumes and interstate trips; an order with a return is not sent as a trip.
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS VORKA_MAT.NOTA_SAIDA (
  SEQUENCIAL_NOTA_SAIDA INTEGER PRIMARY KEY,
  CODIGO_EMPRESA        NUMERIC,
  SEQUENCIAL_PEDIDO     NUMERIC,
  SEQUENCIAL_ROMANEIO   NUMERIC,
  CODIGO_CLIENTE        NUMERIC,
  ID_NOTA_FISCAL        NUMERIC,   -- the electronic invoice (VORKA_NFE.NOTA_FISCAL)
  NUMERO_DOCUMENTO      NUMERIC,
  SERIE                 TEXT,
  DATA_EMISSAO          TEXT,
  SITUACAO              TEXT,
  UF                    TEXT,      -- issuer's state
  UF_DEST               TEXT,      -- destination state
  VALOR_TOTAL           NUMERIC,
  PESO_BRUTO            NUMERIC,
  PESO_LIQUIDO          NUMERIC,
  QUANTIDADE_VOLUMES    NUMERIC
);
CREATE INDEX IF NOT EXISTS VORKA_MAT.IX_NOTA_SAIDA_PEDIDO ON NOTA_SAIDA (SEQUENCIAL_PEDIDO);
CREATE INDEX IF NOT EXISTS VORKA_MAT.IX_NOTA_SAIDA_ROMANEIO ON NOTA_SAIDA (SEQUENCIAL_ROMANEIO);

CREATE TABLE IF NOT EXISTS VORKA_MAT.NOTA_DEVOLUCAO (
  SEQUENCIAL_NOTA_DEVOLUCAO INTEGER PRIMARY KEY,
  SEQUENCIAL_NOTA_SAIDA     NUMERIC,
  DATA                      TEXT,
  VALOR_TOTAL               NUMERIC
);
