#pragma once
// Demo data of the taxpayer-registry check and of the initial loads: cities
// with their municipality codes, the employee who may release orders, a few
// customers the registry peer answers in a particular way, product families
// and groups.
struct sqlite3;

namespace host {

// Tax numbers of the demo customers whose registry answer is not the usual
// "one enabled entry". The customers of the first pending orders of company 1
// get them, so ticking the first rows of the list shows every outcome.
inline constexpr const char* kCnpjNaoHabilitado = "90.000.001/0001-29"; // one entry, not enabled
inline constexpr const char* kCnpjVariosCadastros = "90.000.002/0001-73"; // several entries, the customer's enabled
inline constexpr const char* kCnpjNaoContribuinte = "90.000.003/0001-18"; // not a taxpayer
inline constexpr const char* kCnpjSoCodigoMunicipio = "90.000.004/0001-62"; // enabled, city given by its code only
// The state registration of the enabled entry of the "several entries" customer.
inline constexpr const char* kIeVariosCadastros = "0620001230099";
// The company that asks the registry through the NF-e kit ("N") rather than
// the NF-e manager; its first pending orders carry the customers above too.
inline constexpr int kEmpresaKitNFe = 5;

// Registry check: cities, the supervisor's release flag, the customers above
// (on the first pending orders of company 1 and of the kit's company) and the
// sequences the check draws from.
void geraDadosSefazDemo(sqlite3* db);
// Initial loads: product families, groups and the materials of the products.
void geraCargaInicialDemo(sqlite3* db);

} // namespace host
