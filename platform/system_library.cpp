/*
 * Opens a shared library and resolves each listed symbol; the slots are written only once every
 * symbol is found, so any failure leaves them all unchanged.
 */
#include "platform/system_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <vector>

static_assert(sizeof(void (*)()) == sizeof(void*), "function and data pointers have one size");

bool LoadEntryPoints(const char* soname, std::span<const EntryPoint> entries) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "morvelant: %s\n", dlerror());
    return false;
  }
  std::vector<void*> found;
  for (const EntryPoint& entry : entries) {
    found.push_back(dlsym(library, entry.name));
    if (found.back()) continue;
    std::fprintf(stderr, "morvelant: %s has no %s\n", soname, entry.name);
    dlclose(library);
    return false;
  }
  // Copies the bytes rather than casting, since each slot is a function pointer of its own type
  // reached through void*.
  for (size_t i = 0; i < entries.size(); ++i)
    std::memcpy(entries[i].slot, &found[i], sizeof found[i]);
  return true;
}
