#pragma once
// The shipments the trip monitoring window's operations panel works on in the
// demo, one per monitoring service, with what each service's flow reads
// (vehicle, driver, helper, carrier, route points, invoices, transport
// documents), the service's integration registry rows and settings.
struct sqlite3;

namespace host {

void geraRomaneioPathfindDemo(sqlite3* db); // company 1, monitoring "P"
void geraRomaneioTrafegusDemo(sqlite3* db); // company 2, monitoring "T"
void geraRomaneioRavexDemo(sqlite3* db);    // company 4, monitoring "X"
void geraRomaneioApisulDemo(sqlite3* db);   // company 5, monitoring "A"

inline void geraRomaneiosMonitoramentoDemo(sqlite3* db)
{
    geraRomaneioPathfindDemo(db);
    geraRomaneioTrafegusDemo(db);
    geraRomaneioRavexDemo(db);
    geraRomaneioApisulDemo(db);
}

} // namespace host
