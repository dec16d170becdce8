-- Schema VORKA_RH: no tables yet.

-- ---- Taxpayer-registry check ----

-- Employees; USERNAME is the database login. LIBERA_PEDIDO_SEM_SINTEGRA 1 may
-- release orders whose customer was not checked at the registry.
CREATE TABLE IF NOT EXISTS VORKA_RH.FUNCIONARIO (
  CODIGO_FUNCIONARIO         INTEGER PRIMARY KEY,
  NOME                       TEXT,
  USERNAME                   TEXT,
  LIBERA_PEDIDO_SEM_SINTEGRA NUMERIC
);
