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
