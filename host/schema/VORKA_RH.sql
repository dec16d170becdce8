-- Schema VORKA_RH: no tables yet.

-- ---- Trip monitoring (drivers) ----

-- Employees; a loading list names its driver among them (ROMANEIO.CODIGO_MOTORISTA).
-- ID_ENTIDADE gives the driver's tax number, ID_MOTORISTA_TRAFEGUS the driver's id at Trafegus.
CREATE TABLE IF NOT EXISTS VORKA_RH.FUNCIONARIO (
  CODIGO_FUNCIONARIO    INTEGER PRIMARY KEY,
  NOME                  TEXT,
  ID_ENTIDADE           NUMERIC,
  ID_MOTORISTA_TRAFEGUS NUMERIC
);
