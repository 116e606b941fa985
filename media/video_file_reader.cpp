// The video file reader: the file's bytes come through the engine's resource
// load, the decoding and conversion from the platform's video decoder, the
// pacing and the texture writes are the reader's own.
#include "media/video_file_reader.h"

#include <cstring>

#include "engine/core/eng.h"
#include "services/plugins.h"

namespace {

void Log(const std::string& text) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", text.c_str());
}

}  // namespace

std::unique_ptr<CVideoFileReader> CVideoFileReader::Create(const std::string& name, bool logMissing) {
  auto reader = std::make_unique<CVideoFileReader>();
  reader->Init();
  if (!reader->Open(name, logMissing)) return nullptr;
  return reader;
}

CVideoFileReader::CVideoFileReader() = default;

CVideoFileReader::~CVideoFileReader() { Free(); }

void CVideoFileReader::Init() {
  decoder_.reset();
  name_.clear();
  opened_ = false;
  frameRate_ = 0;
  frameWidth_ = frameHeight_ = 0;
  nextFrameTime_ = 0;
  framesWritten_ = 0;
  logged_ = false;
}

bool CVideoFileReader::Open(const std::string& name, bool logMissing) {
  Close();
  name_ = name;
  ENG* eng = GetEngine();
  if (!eng || name.empty()) return false;
  uint32 size = 0;
  void* data = eng->Resource_Load(name.c_str(), &size);
  if (!data) {
    if (logMissing) LogOnce("Video " + name + ": file not found");
    return false;
  }
  // The decoder reads the loaded buffer itself. It goes back through the
  // free hook that belongs to the load, which outlives the engine: the
  // reader may outlive it.
  plat::VideoBytes source;
  source.data = static_cast<const uint8_t*>(data);
  source.size = size;
  source.release = [data, hook = eng->System_GetFreeHook(HOOK_RESOURCE_FREE)] {
    if (hook) {
      hook(data);
    } else if (ENG* owner = GetEngine()) {
      owner->Resource_Free(data);
    }
  };
  std::string error;
  decoder_ = OpenModuleVideoStream(std::move(source), name, &error);
  if (!decoder_) {
    LogOnce("Video " + name + ": " + error);
    return false;
  }
  opened_ = true;
  frameRate_ = decoder_->FrameRate();
  frameWidth_ = decoder_->Width();
  frameHeight_ = decoder_->Height();
  nextFrameTime_ = 0;
  return true;
}

int CVideoFileReader::ReadFrames(float clockMs, TextureHandle target, TextureHandle alphaSource) {
  if (!opened_ || !decoder_) return kReadEnd;
  if (nextFrameTime_ > clockMs) return kReadNothingNew;
  const float step = static_cast<float>(1000.0 / frameRate_);
  for (;;) {
    switch (decoder_->DecodeNext()) {
      case plat::VideoStream::Result::kNoPicture:
        return kReadNothingNew;
      case plat::VideoStream::Result::kEnd:
        // Damage skipped on the way is told once.
        if (!decoder_->Problem().empty()) LogOnce("Video " + name_ + ": " + decoder_->Problem());
        return kReadEnd;
      case plat::VideoStream::Result::kFailed:
        LogOnce("Video " + name_ + ": " + decoder_->Problem());
        return kReadEnd;
      case plat::VideoStream::Result::kPicture:
        break;
    }
    if (!WriteFrame(target, alphaSource) && decoder_->HasFailed()) {
      LogOnce("Video " + name_ + ": " + decoder_->Problem());
      return kReadEnd;
    }
    ++framesWritten_;
    nextFrameTime_ += step;
    if (clockMs < nextFrameTime_) return kReadWritten;
  }
}

bool CVideoFileReader::WriteFrame(TextureHandle target, TextureHandle alphaSource) {
  ENG* eng = GetEngine();
  if (!eng || !decoder_ || !target) return false;
  const int width = frameWidth_, height = frameHeight_;
  const int pitch = eng->Texture_GetWidth(target);
  if (width > pitch || height > eng->Texture_GetHeight(target)) {
    LogOnce("Video " + name_ + ": a frame of " + std::to_string(width) + " x " + std::to_string(height) +
            " is larger than its texture");
    return false;
  }
  if (alphaSource &&
      (width > eng->Texture_GetWidth(alphaSource) || height > eng->Texture_GetHeight(alphaSource))) {
    LogOnce("Video " + name_ + ": the alpha source is smaller than the frames; they are drawn opaque");
    alphaSource = nullptr;
  }
  // The picture goes straight into the texture's memory, which the drawing
  // thread uploads from: no other copy of the frame is made.
  uint32* pixels = eng->Texture_Lock(target, false);
  if (!pixels) return false;
  const bool converted = decoder_->ConvertInto(pixels, pitch);
  eng->Texture_Unlock(target);
  if (!converted) return false;
  // In place: only the alpha is written.
  return !alphaSource || eng->Texture_WriteFrame(width, height, pixels, target, alphaSource);
}

void CVideoFileReader::Rewind() {
  nextFrameTime_ = 0;
  if (decoder_ && !decoder_->Rewind()) LogOnce("Video " + name_ + ": " + decoder_->Problem());
}

void CVideoFileReader::Close() {
  decoder_.reset();
  opened_ = false;
}

void CVideoFileReader::Free() { Close(); }

bool CVideoFileReader::HasFailed() const { return decoder_ && decoder_->HasFailed(); }

int64_t CVideoFileReader::GetDurationMs() const { return decoder_ ? decoder_->DurationMs() : -1; }

void CVideoFileReader::LogOnce(const std::string& text) {
  if (logged_) return;
  logged_ = true;
  Log(text);
}
