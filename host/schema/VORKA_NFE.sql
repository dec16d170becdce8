-- Schema VORKA_NFE: no tables yet.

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
