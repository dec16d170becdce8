#include "host/demo_monitoramento.h"

namespace host {

void geraRomaneioRavexDemo(sqlite3*) {}

} // namespace host
