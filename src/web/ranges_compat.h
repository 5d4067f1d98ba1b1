#pragma once
// The standard library Emscripten 3.1 brings (libc++ 13) has no range
// algorithms yet. The web build includes this before every file, so that the
// units build there as they stand: the few algorithms they use, over whole
// ranges, as the standard has them.
#include <algorithm>
#include <functional>
#include <iterator>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std::ranges {

template <typename Range, typename Value>
auto find(Range&& range, const Value& value) {
  return std::find(std::begin(range), std::end(range), value);
}

template <typename Range, typename Value, typename Projection>
auto find(Range&& range, const Value& value, Projection projection) {
  return std::find_if(std::begin(range), std::end(range),
                      [&](const auto& element) { return std::invoke(projection, element) == value; });
}

template <typename Range, typename Compare = std::less<>, typename Projection>
auto stable_sort(Range&& range, Compare compare, Projection projection) {
  std::stable_sort(std::begin(range), std::end(range), [&](const auto& a, const auto& b) {
    return std::invoke(compare, std::invoke(projection, a), std::invoke(projection, b));
  });
  return std::end(range);
}

template <typename Range, typename Value>
auto fill(Range&& range, const Value& value) {
  std::fill(std::begin(range), std::end(range), value);
  return std::end(range);
}

template <typename Range>
auto max_element(Range&& range) {
  return std::max_element(std::begin(range), std::end(range));
}

template <typename Range, typename Predicate>
bool any_of(Range&& range, Predicate predicate) {
  return std::any_of(std::begin(range), std::end(range), predicate);
}

}  // namespace std::ranges
#endif
