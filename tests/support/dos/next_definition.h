// SPDX-License-Identifier: Apache-2.0
// The definition a call would have reached without ours: the next one in the dynamic
// linker's search order after the test executable (libdoscalls.so, or libc).
#ifndef TARVIN_NEXT_DEFINITION_H
#define TARVIN_NEXT_DEFINITION_H

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

// What the test executable defines to stand in front of a library's call; it must be
// visible to the dynamic linker (interposed.list names every such symbol).
#define DOSTESTING_INTERPOSED extern "C" __attribute__((visibility("default")))

namespace dostesting {

template <typename Function>
Function *NextDefinition(const char *name)
{
    void *symbol = ::dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "dostesting: no definition of %s after the test program\n", name);
        std::abort();
    }
    return reinterpret_cast<Function *>(symbol);
}

}  // namespace dostesting

#endif
