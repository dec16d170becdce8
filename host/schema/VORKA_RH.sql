-- Schema VORKA_RH: human resources.

-- ---- Taxpayer-registry check; trip monitoring (drivers) ----

-- Employees; USERNAME is the database login. LIBERA_PEDIDO_SEM_SINTEGRA 1 may
-- release orders whose customer was not checked at the registry. A loading
-- list names its driver among them (ROMANEIO.CODIGO_MOTORISTA): ID_ENTIDADE
-- gives the driver's tax number, ID_MOTORISTA_TRAFEGUS the driver's id at Trafegus.
CREATE TABLE IF NOT EXISTS VORKA_RH.FUNCIONARIO (
  CODIGO_FUNCIONARIO         INTEGER PRIMARY KEY,
  NOME                       TEXT,
  USERNAME                   TEXT,
  LIBERA_PEDIDO_SEM_SINTEGRA NUMERIC,
  ID_ENTIDADE                NUMERIC,
  ID_MOTORISTA_TRAFEGUS      NUMERIC
);
