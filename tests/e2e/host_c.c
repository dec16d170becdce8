/* A host written in C and without Qt's widget application: it loads the
   plug-in, calls its three exports with the values a careless host could pass
   (a null handle, a "true" that is not 1, calls after LibExit), unloads it and
   goes on. Nothing may take it down; the plug-in writes to the log what it
   could not show. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>

typedef void (*DBSyncFn)(int32_t, void*, int32_t);
typedef void (*ExFn)(int32_t, uint8_t);
typedef void (*LibExitFn)(void);

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s PLUGIN\n", argv[0]);
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    DBSyncFn dbSync;
    ExFn exibe;
    LibExitFn libExit;
    *(void**)(&dbSync) = dlsym(lib, "DBSync");
    *(void**)(&exibe) = dlsym(lib, "Ex_F_IntegracaoPedidosRoteirizacao");
    *(void**)(&libExit) = dlsym(lib, "LibExit");
    if (!dbSync || !exibe || !libExit) {
        fprintf(stderr, "missing export\n");
        return 1;
    }
    dbSync(0, NULL, 0);
    exibe(0, 2);
    exibe(0, 0);
    libExit();
    exibe(0, 1);
    libExit();
    if (dlclose(lib) != 0) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    printf("host still running\n");
    return 0;
}
