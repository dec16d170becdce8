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
