// Inside the platform layer: system libraries loaded when a backend first needs them, not at
// start. A headless player then never maps SDL, D-Bus or libdrm, nor the forty-odd sound,
// display and bus libraries they bring, which would cost every start several milliseconds.
//
// A user lists the functions it calls in an X-macro, keeps them in a table of pointers typed
// after the library's own declarations, and calls through the table once it is filled:
//   #define SDL_FUNCTIONS(X) X(SDL_PollEvent) X(SDL_Delay)
//   struct SdlFunctions { SDL_FUNCTIONS(SYSTEM_FUNCTION_SLOT) } sdl;
//   #define SDL_ENTRY(name) SYSTEM_ENTRY_POINT(sdl, name),
//   const EntryPoint entries[] = {SDL_FUNCTIONS(SDL_ENTRY)};
//   if (LoadEntryPoints("libSDL2-2.0.so.0", entries)) sdl.SDL_PollEvent(&event);
#pragma once

#include <span>

struct EntryPoint {
  const char* name;
  void* slot;  // the table's function pointer, to be given the symbol's address
};

#define SYSTEM_FUNCTION_SLOT(name) decltype(&::name) name = nullptr;
#define SYSTEM_ENTRY_POINT(table, name) \
  EntryPoint {                          \
#name, &(table).name                \
  }

// Loads `soname` (it stays loaded) and fills every slot. False when the library or one of the
// functions is missing, with the reason on standard error; the slots are then left as they were.
// Call it once per table (from a function-local static, say): filling is not guarded.
bool LoadEntryPoints(const char* soname, std::span<const EntryPoint> entries);
