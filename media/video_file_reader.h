// CVideoFileReader: one video file of a video object. It reads the file whole
// through the engine's resource load (the data pack) and keeps that buffer
// while it plays, decodes the frames that are due by the owner's clock and
// converts each to 32-bit BGRA straight into the owner's texture, the red
// channel of an alpha source becoming the frames' alpha. Frames are due
// every 1000 / frame rate milliseconds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/eng_types.h"

namespace plat {
class VideoStream;
}

class CVideoFileReader {
 public:
  // What ReadFrames gives.
  static constexpr int kReadEnd = 0;         // the end of the file, or the reader can't go on
  static constexpr int kReadNothingNew = 1;  // no frame was written
  static constexpr int kReadWritten = 2;     // at least one frame was written

  // A new reader of the file, opened, or null (one log line says why; a
  // missing file is logged only with logMissing).
  static std::unique_ptr<CVideoFileReader> Create(const std::string& name, bool logMissing = true);

  CVideoFileReader();
  ~CVideoFileReader();
  CVideoFileReader(const CVideoFileReader&) = delete;
  CVideoFileReader& operator=(const CVideoFileReader&) = delete;

  // Every field empty, the stream indices -1, the output BGRA.
  void Init();
  bool Open(const std::string& name, bool logMissing = true);
  // Writes the frames due by clockMs (late ones one after another, each
  // written) into target, taking the alpha from alphaSource when given.
  int ReadFrames(float clockMs, TextureHandle target, TextureHandle alphaSource);
  // Converts the decoded picture into the target's memory; false without a
  // picture or a target, or when the picture is larger than the target. An
  // alpha source smaller than the picture is left out (logged once).
  bool WriteFrame(TextureHandle target, TextureHandle alphaSource);
  // Next frame due at 0 ms, the file back at its first frame.
  void Rewind();
  void Close();
  void Free();

  bool IsOpened() const { return opened_; }
  // The stream stopped on bad data (as opposed to its end).
  bool HasFailed() const;
  int GetFrameWidth() const { return frameWidth_; }
  int GetFrameHeight() const { return frameHeight_; }
  double GetFrameRate() const { return frameRate_; }
  float GetNextFrameTime() const { return nextFrameTime_; }
  // Length of the file in milliseconds, -1 when unknown.
  int64_t GetDurationMs() const;
  // Frames written since the reader was opened.
  int GetFramesWritten() const { return framesWritten_; }
  const std::string& GetName() const { return name_; }

 private:
  void LogOnce(const std::string& text);

  std::unique_ptr<plat::VideoStream> decoder_;
  std::string name_;
  bool opened_ = false;
  double frameRate_ = 0;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  float nextFrameTime_ = 0;
  int framesWritten_ = 0;
  bool logged_ = false;  // one line per reader
};
