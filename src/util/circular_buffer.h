// CircularBuffer: a fixed ring of floats with statistics, for the last frame
// durations. Never allocates after creation except for the sorted copy that a
// percentile takes.
#pragma once

#include <cstddef>
#include <vector>

namespace tk {

class CircularBuffer {
 public:
  explicit CircularBuffer(size_t capacity);

  void push(float value);

  // Over all slots: slots never written count as 0.0.
  float average() const;
  // NaN values are passed over.
  float min() const;
  float max() const;
  // The element at floor(p * (capacity - 1)) of the sorted values, the product
  // taken in single precision.
  float percentile(float p) const;

  size_t capacity() const { return values_.size(); }
  const std::vector<float>& values() const { return values_; }

 private:
  std::vector<float> values_;
  size_t next_ = 0;
};

}  // namespace tk
