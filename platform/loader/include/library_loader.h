// SPDX-License-Identifier: Apache-2.0
// A library opened only when it is first needed, its functions taken into a table: all
// of them or none. Header-only, so the disk services and the windowing services each
// keep their own copy and neither links the other.
#ifndef TARVIN_LIBRARY_LOADER_H
#define TARVIN_LIBRARY_LOADER_H

#include <dlfcn.h>

namespace platform {

// Takes one function of the open library into its slot; false where it is missing.
class LibrarySymbols {
public:
    explicit LibrarySymbols(void *library) : library_(library) {}
    template <typename Function>
    bool operator()(const char *name, Function &slot) const
    {
        slot = reinterpret_cast<Function>(::dlsym(library_, name));
        return slot != nullptr;
    }

private:
    void *library_;
};

// The table `takeAll(symbols, table)` fills from `soname` at the first call for that
// table: every function of it, or nullptr where the library or any of them is missing
// (the library is closed again then). Loaded once and kept for the life of the process.
template <typename Table>
const Table *LoadLibraryOnce(const char *soname, bool (*takeAll)(const LibrarySymbols &, Table &))
{
    static Table table;
    static const Table *const loaded = [&]() -> const Table * {
        void *library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        if (!takeAll(LibrarySymbols(library), table)) {
            ::dlclose(library);
            return nullptr;
        }
        return &table;
    }();
    return loaded;
}

}  // namespace platform

#endif
