#pragma once
// Registration of the cargo unit: the ICargas interface and every data
// contract, array and enumeration it reaches, with the SOAP runtime's
// registries. Called once by the plug-in's load-time hook; a second call
// registers nothing new.
#include "contracts/cargo/cargas_registro.h"
