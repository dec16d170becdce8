#pragma once
// Registration of every SOAP contract unit with the SOAP runtime, in the order
// the build declares them (src/contracts/CMakeLists.txt). Called once by the
// plug-in's load hook before the start-up block; each unit registers once per
// load, so a second call registers nothing new.
namespace contracts {

void registraUnidades();

} // namespace contracts
