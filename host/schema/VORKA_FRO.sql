-- Schema VORKA_FRO: the fleet.

-- Vehicles and other equipment. ATIVO_INATIVO "A" active; capacities in
-- kilograms and cubic metres.
CREATE TABLE IF NOT EXISTS VORKA_FRO.EQUIPAMENTO (
  CODIGO_EQUIPAMENTO INTEGER PRIMARY KEY,
  NUMERO_PLACA       TEXT,
  DESCRICAO          TEXT,
  ATIVO_INATIVO      TEXT,
  CAPACIDADE_CARGA   NUMERIC,
  CAPACIDADE_M3      NUMERIC,
  UF_PLACA           TEXT,
  ID_BEM             NUMERIC,
  CODIGO_MODELO      NUMERIC,
  CODIGO_PROPRIETARIO NUMERIC,
  CODIGO_DENOMINACAO NUMERIC,
  ID_INTEGRACAO_RAVEX TEXT,
  -- The fleet number, the tare, the wheel set ("00" to "05") and the fleet type.
  NUMERO_PATRIMONIO  TEXT,
  TARA_KG            NUMERIC,
  TIPO_RODADO        TEXT,
  CODIGO_TIPO        NUMERIC,
  -- The vehicle's code at Trafegus (trip monitoring lookups and registrations).
  ID_INTEGRACAO_TRAFEGUS TEXT,
  -- The vehicle's tracker as the risk-management plan (ApisulLog) names it:
  -- its number, maker and kind of communication in the service's codes.
  RASTREADOR         TEXT,
  ID_FABRICANTE      NUMERIC,
  ID_TIPO_COMUNICACAO NUMERIC
);

-- ---------------------------------------------------------------------------
-- The fleet behind the route returns: models, owners and denominations of the
-- vehicles, trip categories, expense types and the trip expenses booked for a
-- loading list.
-- ---------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS VORKA_FRO.MODELO (
  CODIGO_MODELO INTEGER PRIMARY KEY,
  DESCRICAO     TEXT
);

-- Owners of vehicles (the company itself or a hired carrier), by tax number.
CREATE TABLE IF NOT EXISTS VORKA_FRO.PROPRIETARIO (
  CODIGO_PROPRIETARIO INTEGER PRIMARY KEY,
  DESCRICAO           TEXT,
  CNPJ_CPF            TEXT,
  ID_INTEGRACAO_RAVEX TEXT
);

-- What a vehicle is called in the fleet ("Caminhão baú", "Van" ...).
CREATE TABLE IF NOT EXISTS VORKA_FRO.DENOMINACAO (
  CODIGO_DENOMINACAO INTEGER PRIMARY KEY,
  DESCRICAO          TEXT
);

CREATE TABLE IF NOT EXISTS VORKA_FRO.CATEGORIA_VIAGEM (
  ID_CATEGORIA_VIAGEM INTEGER PRIMARY KEY,
  DESCRICAO           TEXT
);

-- Expense types; NECESSITA_APROVACAO 1: an entry waits for approval.
CREATE TABLE IF NOT EXISTS VORKA_FRO.TIPO_DESPESA (
  SEQUENCIAL_TIPO_DESPESA INTEGER PRIMARY KEY,
  DESCRICAO               TEXT,
  ID_GRUPO_DESPESA        NUMERIC,
  NECESSITA_APROVACAO     NUMERIC
);

-- A trip's expenses: one entry per trip (loading list) and one item per expense type.
CREATE TABLE IF NOT EXISTS VORKA_FRO.LANCAMENTO_DESPESA (
  SEQUENCIAL_CONTROLE INTEGER PRIMARY KEY,
  CODIGO_EQUIPAMENTO  NUMERIC,
  CODIGO_PROPRIETARIO NUMERIC NOT NULL,
  DATA_VIAGEM         TEXT,
  DATA_FINAL_VIAGEM   TEXT,
  QUANTIDADE_ENTREGA  NUMERIC,
  KM_INICIAL          NUMERIC,
  KM_FINAL            NUMERIC,
  SEQUENCIAL_ROMANEIO NUMERIC,
  ID_CATEGORIA_VIAGEM NUMERIC
);
CREATE INDEX IF NOT EXISTS VORKA_FRO.IX_LANCAMENTO_DESPESA_ROMANEIO ON LANCAMENTO_DESPESA (SEQUENCIAL_ROMANEIO);

-- ORIGEM "A" booked automatically; SITUACAO_APROVACAO "P" pending, "A" approved.
CREATE TABLE IF NOT EXISTS VORKA_FRO.ITEM_LANCAMENTO_DESPESA (
  SEQUENCIAL_ITEM_LANCAMENTO INTEGER PRIMARY KEY,
  SEQUENCIAL_CONTROLE        NUMERIC NOT NULL,
  SEQUENCIAL_TIPO_DESPESA    NUMERIC NOT NULL,
  DATA_OCORRENCIA            TEXT,
  VALOR_DESPESA              NUMERIC,
  ID_GRUPO_DESPESA           NUMERIC,
  ORIGEM                     TEXT,
  CODIGO_FORNECEDOR          NUMERIC,
  SITUACAO_APROVACAO         TEXT,
  DATA_CRIACAO               TEXT,
  USUARIO_CRIACAO            TEXT
);
CREATE INDEX IF NOT EXISTS VORKA_FRO.IX_ITEM_LANCAMENTO_CONTROLE ON ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE);

-- ---- Trip monitoring (fleet types, the vehicles as the fleet module shows them) ----

-- Fleet types with their capacities; Ravex knows each as a vehicle type.
CREATE TABLE IF NOT EXISTS VORKA_FRO.TIPO_FROTA (
  CODIGO_TIPO         INTEGER PRIMARY KEY,
  DESCRICAO           TEXT,
  CAPACIDADE_M3       NUMERIC,
  CAPACIDADE_KG       NUMERIC,
  ID_INTEGRACAO_RAVEX TEXT
);

CREATE VIEW IF NOT EXISTS VORKA_FRO.V_EQUIPAMENTO AS SELECT * FROM EQUIPAMENTO;
