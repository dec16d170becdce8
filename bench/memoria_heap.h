#pragma once
// The heap the benchmark process holds, counted on every allocation.
#include <cstddef>

namespace bench {

std::size_t heapAtual();
// The most the process held since the last `zeraPico`.
std::size_t heapPico();
void zeraPico();

} // namespace bench
