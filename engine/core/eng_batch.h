// A batch of engine calls made by one thread: the engine lock is taken once
// for the whole walk (a GUI page, the background, a particle system, a line
// of text), and each engine call inside it only counts a level instead of
// taking the mutex again. Hold it only around drawing walks that take no
// lock of their own, so the engine lock stays the last one taken.
#pragma once

class EngineCallBatch {
 public:
  EngineCallBatch();
  ~EngineCallBatch();
  EngineCallBatch(const EngineCallBatch&) = delete;
  EngineCallBatch& operator=(const EngineCallBatch&) = delete;
};

// Gives back, for its scope, the levels of the engine lock the calling thread
// holds through batches, and takes them again afterwards: a batch's walk
// wraps calls into subsystems that take a lock of their own and then call the
// engine in it, so their lock always comes before the engine's.
class EngineBatchPause {
 public:
  EngineBatchPause();
  ~EngineBatchPause();
  EngineBatchPause(const EngineBatchPause&) = delete;
  EngineBatchPause& operator=(const EngineBatchPause&) = delete;

 private:
  int depth_;
};
