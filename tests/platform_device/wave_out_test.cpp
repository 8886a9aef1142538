// The sound device through its paced outputs: order, callbacks, pause, reset, volume, real
// time and refusals.
#include "platform/wave_out.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "../platform/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each 16-bit mono sample is 2 bytes, so one second of sound is 16000 bytes and the buffer sizes
// below are chosen from that.
constexpr uint32_t kRate = 8000;
// Upper bound for any wait on callbacks: a stalled device fails the test after ten seconds instead
// of hanging it.
constexpr auto kGenerous = std::chrono::seconds(10);

// What the callback saw, in order, with the time each buffer came back.
struct Record {
  std::mutex lock;
  std::condition_variable changed;
  // Every message in arrival order, including open and close, while done and doneAt hold only the
  // WOM_DONE entries, index for index.
  std::vector<uint32_t> messages;
  std::vector<WaveHeader*> done;
  std::vector<Clock::time_point> doneAt;
};

// The device calls this with the instance value given to WaveOutOpen, which Open sets to the
// fixture's Record, so the lock guards against the test thread reading while a buffer comes back.
void OnSound(WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t header, uintptr_t) {
  auto* record = reinterpret_cast<Record*>(instance);
  std::lock_guard<std::mutex> hold(record->lock);
  record->messages.push_back(message);
  if (message == WOM_DONE) {
    record->done.push_back(reinterpret_cast<WaveHeader*>(header));
    record->doneAt.push_back(Clock::now());
  }
  // Wakes WaitForDone so it can recheck the count after every message, not only after WOM_DONE.
  record->changed.notify_all();
}

// Returns false if fewer than `count` buffers have come back within kGenerous; the predicate also
// covers callbacks that arrived before the wait began.
bool WaitForDone(Record* record, size_t count) {
  std::unique_lock<std::mutex> hold(record->lock);
  return record->changed.wait_for(hold, kGenerous, [&] { return record->done.size() >= count; });
}

// 16-bit PCM at kRate: for stereo, avgBytesPerSec is 8000 * 2 * 2 = 32000 and blockAlign is 4.
WaveFormat Pcm(uint16_t channels) {
  return {.formatTag = WAVE_FORMAT_PCM,
          .channels = channels,
          .samplesPerSec = kRate,
          .avgBytesPerSec = kRate * channels * 2,
          .blockAlign = static_cast<uint16_t>(channels * 2),
          .bitsPerSample = 16};
}

// A buffer of `bytes` bytes counting up from `seed`.
struct Buffer {
  std::vector<char> bytes;
  WaveHeader header{};
  // Byte k holds seed + k truncated to char, so buffers with different seeds have distinguishable
  // contents in the written file.
  Buffer(size_t size, int seed) : bytes(size) {
    for (char& byte : bytes) byte = static_cast<char>(seed++);
    header.data = bytes.data();
    // bytesRecorded is set equal to bufferLength, so the whole buffer counts as sound.
    header.bufferLength = header.bytesRecorded = static_cast<uint32_t>(size);
  }
};

void Queue(WaveOutHandle device, Buffer* buffer) {
  ASSERT_EQ(WaveOutPrepareHeader(device, &buffer->header, sizeof(WaveHeader)), MMSYSERR_NOERROR);
  ASSERT_EQ(WaveOutWrite(device, &buffer->header, sizeof(WaveHeader)), MMSYSERR_NOERROR);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

struct WaveOutTest : ::testing::Test {
  TempFolder folder;
  Record record;
  WaveOutHandle device = nullptr;

  void Open(const std::string& kind, uint16_t channels = 1) {
    ASSERT_TRUE(OpenSoundOutput(kind, "null"));
    const WaveFormat format = Pcm(channels);
    // Mono by default; the callback receives &record as its instance.
    ASSERT_EQ(WaveOutOpen(&device, WAVE_MAPPER, &format, OnSound,
                          reinterpret_cast<uintptr_t>(&record), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
  }
  // Reset comes before close because close is refused with WAVERR_STILLPLAYING while buffers are
  // still queued.
  void TearDown() override {
    if (device) {
      WaveOutReset(device);
      WaveOutClose(device);
    }
    CloseSoundOutput();
    // The volume is set through a null handle and is read back the same way in
    // VolumeScalesEachChannel, so it is restored to full here to keep later tests unscaled.
    WaveOutSetVolume(nullptr, 0xFFFFFFFF);
  }
};

TEST_F(WaveOutTest, WavWriterKeepsBytesAndCallbacksInOrder) {
  const std::string path = folder / "out.wav";
  Open("wav:" + path);
  std::vector<std::unique_ptr<Buffer>> buffers;
  std::string expected;
  for (int i = 0; i < 5; ++i) {
    // Buffer i is 400 + 2i bytes, which is 200 + i samples, and its contents start at seed 37i.
    buffers.push_back(std::make_unique<Buffer>(400 + 2 * i, 37 * i));  // 25 ms and a bit each
    expected.append(buffers.back()->bytes.begin(), buffers.back()->bytes.end());
    Queue(device, buffers.back().get());
  }
  ASSERT_TRUE(WaitForDone(&record, 5));
  // Closing the device and then the output before the file is read; device is cleared so TearDown
  // does not reset or close it a second time.
  EXPECT_EQ(WaveOutClose(device), MMSYSERR_NOERROR);
  device = nullptr;
  CloseSoundOutput();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(record.done[i], &buffers[i]->header);
    // A returned header must have WHDR_DONE set and WHDR_INQUEUE cleared.
    EXPECT_EQ(buffers[i]->header.flags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  }
  const std::vector<uint32_t> messages = {WOM_OPEN, WOM_DONE, WOM_DONE, WOM_DONE,
                                          WOM_DONE, WOM_DONE, WOM_CLOSE};
  EXPECT_EQ(record.messages, messages);
  const std::string wav = ReadFile(path);
  // A 44-byte header followed by the buffers' bytes in queue order; offset 24 holds the sample
  // rate and offset 40 the data length, as in the standard WAV layout.
  ASSERT_EQ(wav.size(), 44 + expected.size());
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(wav, 24), kRate);
  EXPECT_EQ(Le32(wav, 40), expected.size());
  EXPECT_TRUE(wav.substr(44) == expected);
}

TEST_F(WaveOutTest, PauseHoldsRestartResumesResetReturnsEverythingAtOnce) {
  Open("null");
  Buffer first(160, 1), second(160, 2), third(160, 3);
  ASSERT_EQ(WaveOutPause(device), MMSYSERR_NOERROR);
  Queue(device, &first);
  Queue(device, &second);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // 4 times their duration
  {
    std::lock_guard<std::mutex> hold(record.lock);
    EXPECT_TRUE(record.done.empty());
  }
  // While paused the buffers stay queued, so both unpreparing one of them and closing the device
  // are refused.
  EXPECT_EQ(WaveOutUnprepareHeader(device, &first.header, sizeof(WaveHeader)), WAVERR_STILLPLAYING);
  EXPECT_EQ(WaveOutClose(device), WAVERR_STILLPLAYING);
  ASSERT_EQ(WaveOutRestart(device), MMSYSERR_NOERROR);
  ASSERT_TRUE(WaitForDone(&record, 2));

  // Paused with three queued: reset hands all three back before it returns, in order.
  WaveOutPause(device);
  // Returned headers are queued again; Queue prepares each one afresh.
  Queue(device, &first);
  Queue(device, &second);
  Queue(device, &third);
  // Reset delivers the callbacks before it returns, so the checks below take the lock without
  // waiting: 2 earlier returns plus the 3 just queued make 5.
  ASSERT_EQ(WaveOutReset(device), MMSYSERR_NOERROR);
  {
    std::lock_guard<std::mutex> hold(record.lock);
    ASSERT_EQ(record.done.size(), 5u);
    EXPECT_EQ(record.done[2], &first.header);
    EXPECT_EQ(record.done[3], &second.header);
    EXPECT_EQ(record.done[4], &third.header);
  }
  EXPECT_EQ(WaveOutUnprepareHeader(device, &third.header, sizeof(WaveHeader)), MMSYSERR_NOERROR);
  // Once unprepared, a header is refused by WaveOutWrite until it is prepared again.
  EXPECT_EQ(WaveOutWrite(device, &third.header, sizeof(WaveHeader)), WAVERR_UNPREPARED);
}

TEST_F(WaveOutTest, VolumeScalesEachChannel) {
  const std::string path = folder / "volume.wav";
  Open("wav:" + path, 2);
  // Low 16 bits are the left channel and high 16 bits the right.
  ASSERT_EQ(WaveOutSetVolume(device, 0x40008000), MMSYSERR_NOERROR);  // right 1/4, left 1/2
  uint32_t volume = 0;
  WaveOutGetVolume(nullptr, &volume);
  EXPECT_EQ(volume, 0x40008000u);
  // Interleaved left and right: left is halved and right quartered, so 1000 becomes 500 and 250,
  // and 32767 on the left becomes 16383 with the fraction dropped.
  const int16_t samples[] = {1000, 1000, -2000, -2000, 32767, -32768};
  Buffer buffer(sizeof samples, 0);
  std::memcpy(buffer.bytes.data(), samples, sizeof samples);
  Queue(device, &buffer);
  ASSERT_TRUE(WaitForDone(&record, 1));
  WaveOutClose(device);
  device = nullptr;
  CloseSoundOutput();
  const std::string wav = ReadFile(path);
  ASSERT_EQ(wav.size(), 44 + sizeof samples);
  int16_t out[6];
  std::memcpy(out, wav.data() + 44, sizeof out);
  const int16_t expected[] = {500, 250, -1000, -500, 16383, -8192};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

TEST_F(WaveOutTest, NullDeviceKeepsRealTime) {
  Open("null");
  constexpr int kBuffers = 20;
  constexpr auto kEach = std::chrono::milliseconds(100);  // 1600 bytes at 8000 Hz mono
  std::vector<std::unique_ptr<Buffer>> buffers;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kBuffers; ++i) {
    buffers.push_back(std::make_unique<Buffer>(1600, i));
    Queue(device, buffers.back().get());
  }
  ASSERT_TRUE(WaitForDone(&record, kBuffers));
  for (int i = 0; i < kBuffers; ++i)
    EXPECT_GE(record.doneAt[i] - start, kEach * (i + 1)) << "buffer " << i << " came back early";
  // The 20 buffers hold 2 s of sound in all; the extra 3 s is slack for a loaded machine.
  EXPECT_LT(record.doneAt.back() - start, std::chrono::seconds(2) + std::chrono::seconds(3));
}

// A seek resets the device mid-buffer and queues new sound at once: the time that passed before
// the reset is not credited to the new buffer.
TEST_F(WaveOutTest, NullDeviceRestartsItsTimeAfterAReset) {
  Open("null");
  Buffer playing(16000, 1), next(3200, 2);  // 1 s, then 200 ms at 8000 Hz mono
  Queue(device, &playing);
  // The 1 s buffer is about a third played when the reset cuts it off and returns it as done[0].
  std::this_thread::sleep_for(std::chrono::milliseconds(330));
  ASSERT_EQ(WaveOutReset(device), MMSYSERR_NOERROR);
  const Clock::time_point queued = Clock::now();
  Queue(device, &next);
  ASSERT_TRUE(WaitForDone(&record, 2));
  EXPECT_EQ(record.done[1], &next.header);
  // If the 330 ms already spent had been credited, the 200 ms buffer would come back almost at
  // once.
  EXPECT_GE(record.doneAt[1] - queued, std::chrono::milliseconds(200));
}

// A pause in the middle of a long buffer is seen at once, not when the buffer would have ended:
// after the restart the buffer takes its whole time again, as after a reset.
TEST_F(WaveOutTest, NullDeviceHoldsALongBufferThroughAPause) {
  Open("null");
  Buffer playing(16000, 1);  // 1 s at 8000 Hz mono
  Queue(device, &playing);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(WaveOutPause(device), MMSYSERR_NOERROR);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const Clock::time_point restarted = Clock::now();
  ASSERT_EQ(WaveOutRestart(device), MMSYSERR_NOERROR);
  ASSERT_TRUE(WaitForDone(&record, 1));
  // Neither the 300 ms played before the pause nor the 400 ms paused may shorten the buffer's full
  // second after the restart.
  EXPECT_GE(record.doneAt[0] - restarted, std::chrono::seconds(1));
}

TEST_F(WaveOutTest, RefusalsReachTheCallerWithTheirCodes) {
  // The output is opened directly rather than through Open, because these opens must fail or
  // control their own arguments.
  ASSERT_TRUE(OpenSoundOutput("null", "null"));
  const WaveFormat good = Pcm(2);
  WaveFormat eightBit = good;
  eightBit.bitsPerSample = 8;
  // The next three opens return these codes in order, 7 included, and each leaves the handle null.
  InjectWaveOutRefusals({MMSYSERR_ALLOCATED, WAVERR_BADFORMAT, 7});
  for (uint32_t expected : {MMSYSERR_ALLOCATED, WAVERR_BADFORMAT, 7u}) {
    EXPECT_EQ(WaveOutOpen(&device, WAVE_MAPPER, &good, OnSound, 0, CALLBACK_FUNCTION), expected);
    EXPECT_EQ(device, nullptr);
  }
  // With the injected codes used up, real checks answer: 8-bit samples are refused, and so is
  // device id 3.
  EXPECT_EQ(WaveOutOpen(&device, 0, &eightBit, OnSound, 0, CALLBACK_FUNCTION), WAVERR_BADFORMAT);
  EXPECT_EQ(WaveOutOpen(&device, 3, &good, OnSound, 0, CALLBACK_FUNCTION), MMSYSERR_BADDEVICEID);
  ASSERT_EQ(WaveOutOpen(&device, 0, &good, nullptr, 0, 0), MMSYSERR_NOERROR);
  WaveOutHandle second = nullptr;
  // One device is already open, so a second open is refused.
  EXPECT_EQ(WaveOutOpen(&second, WAVE_MAPPER, &good, nullptr, 0, 0), MMSYSERR_ALLOCATED);
  EXPECT_FALSE(OpenSoundOutput("speaker", "null"));
}

}  // namespace
