#include "host/demo_monitoramento.h"

namespace host {

void geraRomaneioTrafegusDemo(sqlite3*) {}

} // namespace host
