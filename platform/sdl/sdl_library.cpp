#include "platform/sdl/sdl_library.h"

SdlFunctions sdl;

bool LoadSdl() {
  static const bool loaded = [] {
#define SDL_ENTRY(name) SYSTEM_ENTRY_POINT(sdl, name),
    const EntryPoint entries[] = {SDL_FUNCTIONS(SDL_ENTRY)};
#undef SDL_ENTRY
    return LoadEntryPoints("libSDL2-2.0.so.0", entries);
  }();
  return loaded;
}
