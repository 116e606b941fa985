// One second of the demo's 1024 x 768 intro video (25 frames) decoded,
// converted to BGRA and uploaded to an engine texture that is drawn (into a
// render target), through the video module and the engine host as the game
// plays it, beside the same decoding and conversion in a plain FFmpeg loop,
// in one run. Each side reports its time as a share of the second it plays
// ("real_time_share"); the end prints the ratio module / plain loop.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "media/video_module_host.h"
#include "platform/os/shared_module.h"
#include "platform/video/video_module.h"
#include "tests/support/engine_access.h"
#include "bench/bench_support.h"

namespace {

constexpr const char* kVideo = "Data/Movies/intro.avi";
constexpr int kFrames = 25;  // one second
constexpr double kFrameSeconds = 1.0 / kFrames;

ENG* g_eng = nullptr;
CVideoModule* g_module = nullptr;
// The frames are drawn into a render target: the upload and the draw are
// measured, not the window's present.
TargetHandle g_target = nullptr;

// The engine host with a clock the benchmark moves.
class BenchHost final : public CVideoHost {
 public:
  void* ReadFile(const char* name, uint32_t* size) override { return engine_.ReadFile(name, size); }
  void FreeBuffer(void* buffer) override { engine_.FreeBuffer(buffer); }
  double Seconds() override { return seconds; }
  void ShowFrame(const uint32_t* pixels, int width, int height, bool changed) override {
    engine_.ShowFrame(pixels, width, height, changed);
  }
  double seconds = 0;

 private:
  CEngineVideoHost engine_;
};

BenchHost* g_host = nullptr;

bool Setup() {
  g_eng = bench::NewWindowedEngine(1024, 768, true);
  if (!bench::StartEngine(g_eng)) return false;
  EngineTestAccess::SetProgramFolder(g_eng, ENG_DEMO_DIR);
  g_target = g_eng->Target_Create(1024, 768, false);
  if (!g_target) {
    std::fprintf(stderr, "engine: no render target\n");
    return false;
  }
  std::string error;
  void* module = plat::LoadSharedModule(std::string(ENG_BIN_DIR) + "/libvideo.so", &error);
  void* symbol = module ? plat::FindModuleSymbol(module, "GetModuleDescription", &error) : nullptr;
  if (!symbol) {
    std::fprintf(stderr, "video module: %s\n", error.c_str());
    return false;
  }
  g_module = reinterpret_cast<GetVideoModuleDescriptionFunc>(symbol)();
  g_host = new BenchHost;
  g_module->Open(g_host, nullptr, kVideo);
  if (g_module->IsFinished()) {
    std::fprintf(stderr, "video module: %s can't be played\n", kVideo);
    return false;
  }
  return true;
}

void SetShare(benchmark::State& state) {
  // One iteration plays one second: its time in seconds is the share.
  state.counters["real_time_share"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void VideoModuleSecond(benchmark::State& state) {
  for (auto _ : state) {
    g_host->seconds = 0;
    g_module->Seek(0);  // the frame of 0 ms
    for (int n = 1; n < kFrames; ++n) {
      g_host->seconds = n * kFrameSeconds;
      if (!g_eng->Gfx_BeginScene(g_target)) {
        state.SkipWithError("Gfx_BeginScene failed");
        return;
      }
      g_module->Render();
      g_eng->Gfx_EndScene();
    }
  }
  SetShare(state);
}

void PlainFfmpegSecond(benchmark::State& state) {
  const std::string path = std::string(ENG_DEMO_DIR) + "/" + kVideo;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(format, nullptr) < 0) {
    state.SkipWithError("FFmpeg can't open the video");
    avformat_close_input(&format);
    return;
  }
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* decoder =
      stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
  AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
  if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(codec, decoder, nullptr) < 0) {
    state.SkipWithError("FFmpeg can't open the decoder");
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return;
  }
  const int w = codec->width, h = codec->height;
  SwsContext* scaler = nullptr;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  for (auto _ : state) {
    av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(codec);
    int frames = 0;
    while (frames < kFrames && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) {
        while (frames < kFrames && avcodec_receive_frame(codec, frame) == 0) {
          scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                        AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
          uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
          int strides[4] = {w * 4, 0, 0, 0};
          sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides);
          benchmark::DoNotOptimize(pixels.data());
          ++frames;
        }
      }
      av_packet_unref(packet);
    }
    if (frames < kFrames) state.SkipWithError("the video has less than a second");
  }
  SetShare(state);
  av_packet_free(&packet);
  av_frame_free(&frame);
  sws_freeContext(scaler);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
}

BENCHMARK(VideoModuleSecond)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainFfmpegSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

// The module's second of video beside plain FFmpeg's.
void PrintRatio(const bench::TimeKeepingReporter& reporter) {
  const double module = reporter.RealTime("VideoModuleSecond"), plain = reporter.RealTime("PlainFfmpegSecond");
  if (module <= 0 || plain <= 0) return;
  std::printf(
      "\nOne second of the 1024 x 768 demo video: through the module %.1f ms (%.0f%% of real time), "
      "plain FFmpeg decode + convert %.1f ms (%.0f%%), ratio module/plain %.2f\n",
      module, module / 10.0, plain, plain / 10.0, module / plain);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  const bool ready = Setup();
  if (ready) {
    bench::TimeKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter);
    g_module->Close();
  }
  delete g_host;
  if (g_target) g_eng->Target_Free(g_target);
  if (g_eng) g_eng->System_Release();
  return ready ? 0 : 1;
}
