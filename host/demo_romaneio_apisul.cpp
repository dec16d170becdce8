#include "host/demo_monitoramento.h"

namespace host {

void geraRomaneioApisulDemo(sqlite3*) {}

} // namespace host
