-- Schema VORKA_FRO: the fleet.

-- Vehicles and other equipment. ATIVO_INATIVO "A" active; capacities in
-- kilograms and cubic metres.
CREATE TABLE IF NOT EXISTS VORKA_FRO.EQUIPAMENTO (
  CODIGO_EQUIPAMENTO INTEGER PRIMARY KEY,
  NUMERO_PLACA       TEXT,
  DESCRICAO          TEXT,
  ATIVO_INATIVO      TEXT,
  CAPACIDADE_CARGA   NUMERIC,
  CAPACIDADE_M3      NUMERIC
);
