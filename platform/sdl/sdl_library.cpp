/*
 * Defines the shared SDL function table and its loader, LoadSdl.
 */
#include "platform/sdl/sdl_library.h"

SdlFunctions sdl;

SYSTEM_LIBRARY_LOADER(LoadSdl, "libSDL2-2.0.so.0", sdl, SDL_FUNCTIONS)
