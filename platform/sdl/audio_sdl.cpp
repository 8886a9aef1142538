// SDL audio: SDL's audio thread pulls the queued sound; silence while paused or dry.

#include <cstring>

#include "platform/sdl/sdl_library.h"
#include "platform/wave_out_internal.h"

namespace {

constexpr Uint16 kSdlBufferFrames = 1024;

SDL_AudioDeviceID sdlDevice = 0;  // opened and closed under the device core's open/close lock

// Runs on SDL's audio thread with the wave-out handle as userdata. Whatever PullWaveBytes leaves
// unfilled is zeroed: for a 4096-byte request with 1000 taken, the last 3096 bytes are zeroed.
void FillFromDevice(void* device, Uint8* stream, int length) {
  const size_t taken =
      PullWaveBytes(static_cast<WaveOutHandle>(device), stream, static_cast<size_t>(length));
  std::memset(stream + taken, 0, static_cast<size_t>(length) - taken);
}

bool StartSdlAudio(WaveOutHandle device, const WaveFormat& format) {
  if (!LoadSdl()) return false;
  // The audio subsystem is initialised only if it is not already running.
  if (!sdl.SDL_WasInit(SDL_INIT_AUDIO) && sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(format.samplesPerSec);
  // Signed 16-bit native-endian samples are always asked for, and with allowed changes 0, SDL
  // converts to this spec.
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(format.channels);
  wanted.samples = kSdlBufferFrames;
  wanted.callback = FillFromDevice;
  wanted.userdata = device;
  SDL_AudioSpec obtained{};
  sdlDevice = sdl.SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (sdlDevice == 0) return false;
  // Unpausing starts the callbacks.
  sdl.SDL_PauseAudioDevice(sdlDevice, 0);
  return true;
}

// The handle is unused; the one open SDL device is closed.
void StopSdlAudio(WaveOutHandle) {
  if (sdlDevice != 0) sdl.SDL_CloseAudioDevice(sdlDevice);
  sdlDevice = 0;
}

}  // namespace

const SoundOutput kSdlSoundOutput{.name = "sdl", .start = StartSdlAudio, .stop = StopSdlAudio};
