#include "host/demo_monitoramento.h"

namespace host {

void geraRomaneioPathfindDemo(sqlite3*) {}

} // namespace host
