#include "util/circular_buffer.h"

#include <algorithm>
#include <cmath>

#include "core/saturate.h"
#include "lib/lib.h"

namespace tk {

CircularBuffer::CircularBuffer(size_t capacity) : values_(capacity, 0.0f) {
  TK_ASSERT(capacity > 0, "a CircularBuffer needs at least one slot");
}

void CircularBuffer::push(float value) {
  values_[next_] = value;
  next_ = (next_ + 1) % values_.size();
}

float CircularBuffer::average() const {
  float sum = 0.0f;
  for (float v : values_) sum += v;
  return sum / static_cast<float>(values_.size());
}

// fmin/fmax return the other operand when one is NaN; starting from NaN, a
// buffer of NaN only stays NaN.
float CircularBuffer::min() const {
  float result = NAN;
  for (float v : values_) result = std::fmin(result, v);
  return result;
}

float CircularBuffer::max() const {
  float result = NAN;
  for (float v : values_) result = std::fmax(result, v);
  return result;
}

float CircularBuffer::percentile(float p) const {
  std::vector<float> sorted = values_;
  // NaN sorts last, so the comparison stays a strict weak order.
  std::sort(sorted.begin(), sorted.end(), [](float a, float b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
  });
  size_t index = saturating_cast<uint32_t>(p * static_cast<float>(sorted.size() - 1));
  return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace tk
