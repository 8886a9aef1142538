// Inside the platform layer: system libraries loaded when a backend first needs them, not at
// start. A headless player then never maps SDL, D-Bus or libdrm, nor the forty-odd sound,
// display and bus libraries they bring, which would cost every start several milliseconds.
//
// A user lists the functions it calls in an X-macro, keeps them in a table of pointers typed
// after the library's own declarations, defines the table's loader, and calls through the table
// once the loader has said yes:
//   #define SDL_FUNCTIONS(X) X(SDL_PollEvent) X(SDL_Delay)
//   struct SdlFunctions { SDL_FUNCTIONS(SYSTEM_FUNCTION_SLOT) } sdl;
//   SYSTEM_LIBRARY_LOADER(LoadSdl, "libSDL2-2.0.so.0", sdl, SDL_FUNCTIONS)
//   if (LoadSdl()) sdl.SDL_PollEvent(&event);
#pragma once

#include <span>

struct EntryPoint {
  const char* name;
  void* slot;  // the table's function pointer, to be given the symbol's address
};

// Loads `soname` (it stays loaded) and fills every slot. False when the library or one of the
// functions is missing, with the reason on standard error; the slots are then left as they were.
bool LoadEntryPoints(const char* soname, std::span<const EntryPoint> entries);

#define SYSTEM_FUNCTION_SLOT(name) decltype(&::name) name = nullptr;
// The entry of `name` in the table a loader fills (its parameter `target`).
#define SYSTEM_ENTRY_POINT(name) EntryPoint{#name, &target.name},
// Defines `bool loader()`: the first call, from any thread, fills `table` with the functions the
// X-macro `functions` lists from `soname`; every call gives that first answer.
#define SYSTEM_LIBRARY_LOADER(loader, soname, table, functions)     \
  bool loader() {                                                   \
    static const bool loaded = [](auto& target) {                   \
      const EntryPoint entries[] = {functions(SYSTEM_ENTRY_POINT)}; \
      return LoadEntryPoints(soname, entries);                      \
    }(table);                                                       \
    return loaded;                                                  \
  }
