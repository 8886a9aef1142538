// Inside the platform layer: the SDL functions the window backend and its sound output call,
// through SDL loaded the first time either needs it.
#pragma once

#include <SDL.h>

#include "platform/system_library.h"

#define SDL_FUNCTIONS(X)       \
  X(SDL_CloseAudioDevice)      \
  X(SDL_CreateRenderer)        \
  X(SDL_CreateSystemCursor)    \
  X(SDL_CreateTexture)         \
  X(SDL_CreateWindow)          \
  X(SDL_DestroyRenderer)       \
  X(SDL_DestroyTexture)        \
  X(SDL_DestroyWindow)         \
  X(SDL_DisableScreenSaver)    \
  X(SDL_EnableScreenSaver)     \
  X(SDL_FreeCursor)            \
  X(SDL_GetDefaultCursor)      \
  X(SDL_GetDesktopDisplayMode) \
  X(SDL_GetError)              \
  X(SDL_GetRendererOutputSize) \
  X(SDL_InitSubSystem)         \
  X(SDL_OpenAudioDevice)       \
  X(SDL_PauseAudioDevice)      \
  X(SDL_PollEvent)             \
  X(SDL_QuitSubSystem)         \
  X(SDL_RaiseWindow)           \
  X(SDL_RenderClear)           \
  X(SDL_RenderCopy)            \
  X(SDL_RenderPresent)         \
  X(SDL_RenderReadPixels)      \
  X(SDL_RenderSetIntegerScale) \
  X(SDL_RenderSetLogicalSize)  \
  X(SDL_SetCursor)             \
  X(SDL_SetHint)               \
  X(SDL_StartTextInput)        \
  X(SDL_UpdateTexture)         \
  X(SDL_WasInit)

struct SdlFunctions {
  SDL_FUNCTIONS(SYSTEM_FUNCTION_SLOT)
};
extern SdlFunctions sdl;

// Loads SDL once (any thread); false when it cannot be loaded, and then `sdl` stays empty.
bool LoadSdl();
