-- Schema VORKA_MAT: materials and the states of the federation.

-- States by their two-letter code; "EX" stands for abroad.
CREATE TABLE IF NOT EXISTS VORKA_MAT.ESTADO (
  UF   TEXT PRIMARY KEY,
  NOME TEXT
);
