-- ---- Risk-management plans (ApisulLog) ----

-- Transport operation types of a shipment (ROMANEIO.ID_TIPO_OPERACAO_TRANSP);
-- CODIGO_INTEGRACAO_APISULLOG is the type's code at the plan service.
CREATE TABLE IF NOT EXISTS VORKA_VEN.TIPO_OPERACAO_TRANSP (
  ID_TIPO_OPERACAO_TRANSP     INTEGER PRIMARY KEY,
  DESCRICAO                   TEXT,
  CODIGO_INTEGRACAO_APISULLOG NUMERIC
);
