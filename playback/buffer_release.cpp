#include "core/player_state.h"
#include "platform/window.h"
#include "playback/audio_output.h"
#include "playback/engine_events.h"
#include "playback/engine_state.h"

std::atomic<uint32_t> bufferReleaseThreadId;

uint32_t BufferReleaseThread(void*) {
  Message message;
  while (GetMessage(&message) && message.message != WM_QUIT) {
    if (message.message != kBufferDoneMessage) {
      TranslateMessage(&message);
      DispatchMessage(&message);
      continue;
    }
    auto* buffer = reinterpret_cast<WaveBuffer*>(message.lParam);
    WaveOutUnprepareHeader(waveDevice, &buffer->header, sizeof(WaveHeader));
    // Room again for the audio thread at 50; at 0 it may be waiting for the last sound to play.
    const int32_t queued = --queuedBuffers;
    if (queued == kMaxQueuedBuffers || queued == 0) SetEvent(EngineEventHandle(EngineEvent::Audio));
    ReleaseWaveBuffer(buffer);
  }
  return 0;
}
