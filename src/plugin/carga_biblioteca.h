#pragma once
// What loading the library sets up, in its order: the modules' own
// initialisation (the routing window's monitoring actions; the SOAP contracts
// left to their first use), then the start-up block. The plug-in's load hook
// runs it; a program of the stand-in host that links the library's parts
// directly runs it the same way, once its QApplication exists.
namespace rot {

// Returns false when there is no widget application yet: the modules are
// initialised, the start-up block did not run and the library stays inactive
// (each entry then fails with "Biblioteca não inicializada.").
bool carregaBiblioteca();

} // namespace rot
