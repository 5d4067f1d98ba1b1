#pragma once
// The two steps of the sound effects that the timer runs on each tick it is
// not already inside them: the speaker tone's step, then the sequence's step.

namespace trelk {

class EffectTicks {
 public:
  virtual void EffectToneTick() = 0;
  virtual void EffectSequenceTick() = 0;

 protected:
  ~EffectTicks() = default;
};

}  // namespace trelk
