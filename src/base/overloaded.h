#pragma once
// One callable made of several, for std::visit: a lambda for each alternative.

namespace trelk {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace trelk
