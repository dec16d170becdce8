// Counts the heap the whole process holds: malloc and its siblings are defined
// here, so every allocation of the program and of the libraries it loads (Qt,
// SQLite, the C++ runtime) passes through them on its way to the C library.
#include "memoria_heap.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<std::size_t> g_atual{0};
std::atomic<std::size_t> g_pico{0};

void conta(void* p)
{
    if (!p)
        return;
    const std::size_t agora = g_atual.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t pico = g_pico.load(std::memory_order_relaxed);
    while (agora > pico && !g_pico.compare_exchange_weak(pico, agora, std::memory_order_relaxed)) {
    }
}

void desconta(void* p)
{
    if (p)
        g_atual.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

} // namespace

extern "C" {

void* malloc(size_t n) noexcept
{
    void* p = __libc_malloc(n);
    conta(p);
    return p;
}

void* calloc(size_t a, size_t b) noexcept
{
    void* p = __libc_calloc(a, b);
    conta(p);
    return p;
}

void* realloc(void* p, size_t n) noexcept
{
    const std::size_t antes = p ? malloc_usable_size(p) : 0;
    void* q = __libc_realloc(p, n);
    if (q || n == 0) {
        g_atual.fetch_sub(antes, std::memory_order_relaxed);
        conta(q);
    }
    return q;
}

void free(void* p) noexcept
{
    desconta(p);
    __libc_free(p);
}

void* memalign(size_t alinhamento, size_t n) noexcept
{
    void* p = __libc_memalign(alinhamento, n);
    conta(p);
    return p;
}

void* aligned_alloc(size_t alinhamento, size_t n) noexcept { return memalign(alinhamento, n); }

int posix_memalign(void** saida, size_t alinhamento, size_t n) noexcept
{
    void* p = memalign(alinhamento, n);
    if (!p)
        return 12; // ENOMEM
    *saida = p;
    return 0;
}

void* valloc(size_t n) noexcept { return memalign(4096, n); }

void* pvalloc(size_t n) noexcept { return memalign(4096, (n + 4095) & ~std::size_t(4095)); }

} // extern "C"

namespace bench {

std::size_t heapAtual() { return g_atual.load(std::memory_order_relaxed); }
std::size_t heapPico() { return g_pico.load(std::memory_order_relaxed); }
void zeraPico() { g_pico.store(g_atual.load(std::memory_order_relaxed), std::memory_order_relaxed); }

} // namespace bench
