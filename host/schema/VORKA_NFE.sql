-- Schema VORKA_NFE: electronic invoices and the NF-e settings.

-- ---------------------------------------------------------------------------
-- Electronic invoices (SITUACAO "A" authorised) and their items. The Ravex
-- ids (ID_INTEGRACAO_MONITORAMENTO) say what the trip monitoring already has.
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS VORKA_NFE.NOTA_FISCAL (
  ID_NOTA_FISCAL              INTEGER PRIMARY KEY,
  CODIGO_EMPRESA              NUMERIC,
  NUMERO_DOCUMENTO            NUMERIC,
  SERIE                       TEXT,
  CHAVE_ACESSO                TEXT,
  DATA_EMISSAO                TEXT,
  SITUACAO                    TEXT,
  UF                          TEXT,
  UF_DEST                     TEXT,
  VALOR_TOTAL                 NUMERIC,
  PESO_BRUTO                  NUMERIC,
  PESO_LIQUIDO                NUMERIC,
  QUANTIDADE_VOLUMES          NUMERIC,
  ID_INTEGRACAO_MONITORAMENTO TEXT
);

CREATE TABLE IF NOT EXISTS VORKA_NFE.ITEM_NOTA (
  ID_ITEM_NOTA                INTEGER PRIMARY KEY,
  ID_NOTA_FISCAL              NUMERIC,
  SEQUENCIAL_NOTA_SAIDA       NUMERIC,
  CODIGO_PRODUTO              NUMERIC,
  DESCRICAO                   TEXT,
  UNIDADE_MEDIDA              TEXT,
  QUANTIDADE                  NUMERIC,
  QUANTIDADE_VOLUMES          NUMERIC,
  VALOR_UNITARIO              NUMERIC,
  VALOR_TOTAL                 NUMERIC,
  ID_INTEGRACAO_MONITORAMENTO TEXT
);
CREATE INDEX IF NOT EXISTS VORKA_NFE.IX_ITEM_NOTA_NOTA ON ITEM_NOTA (ID_NOTA_FISCAL);

-- ---- Taxpayer-registry check ----

-- A company's electronic-invoice settings: the NF-e manager (host, port,
-- group, user, password), how the registry is reached (MENSAGEIRO "M" the
-- manager with authentication, "N" the NF-e kit, other values the manager
-- without authentication) and the kit's certificate.
CREATE TABLE IF NOT EXISTS VORKA_NFE.PARAMETROS (
  CODIGO_EMPRESA      NUMERIC PRIMARY KEY,
  EDOC_HOST           TEXT,
  EDOC_PORTA          TEXT,
  EDOC_GRUPO          TEXT,
  EDOC_USUARIO        TEXT,
  EDOC_SENHA          TEXT,
  MENSAGEIRO          TEXT,
  CAMINHO_CERTIFICADO TEXT,
  SENHA_CERTIFICADO   TEXT
);
