// The one rule for every call on the host, a service object or the application server: the
// call is guarded, and a failure gives the neutral answer (and, when asked, is recorded).
#pragma once

#include <exception>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace pxq::dialog {

// Receives the text of a failed call (for example TfrmBaseGene::RecordError).
using FailureSink = std::function<void(std::string_view)>;

// The answer of `call`, or `neutral` when it raises; `onFailure` hears the error's text.
template <class F, class T = std::invoke_result_t<F&>>
T Guarded(F&& call, T neutral = T{}, const FailureSink& onFailure = nullptr) {
  try {
    return call();
  } catch (const std::exception& e) {
    if (onFailure) onFailure(e.what());
  } catch (...) {
    if (onFailure) onFailure("unknown error");
  }
  return neutral;
}

// The same for a call without an answer: true when it completed.
template <class F>
requires std::is_void_v<std::invoke_result_t<F&>>
bool GuardedDo(F&& call, const FailureSink& onFailure = nullptr) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    if (onFailure) onFailure(e.what());
  } catch (...) {
    if (onFailure) onFailure("unknown error");
  }
  return false;
}

}  // namespace pxq::dialog
