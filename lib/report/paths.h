// Small pieces the ways a job leaves a report dialog share (submission.cpp, web_path.cpp).
#pragma once

#include <string>

#include "platform/os/text.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::report {

// Whether the report server's answer to a registration names no job.
inline bool IsErrorJob(const std::string& job) {
  return job.empty() || os::EqualsIgnoreCase(job, "ERROR");
}

// Enables a button again when a path ends, however it ends.
class ButtonBack {
 public:
  explicit ButtonBack(vcl::TButton* button) : button_(button) {
    if (button_) button_->SetEnabled(false);
  }
  ~ButtonBack() {
    if (button_) button_->SetEnabled(true);
  }
  ButtonBack(const ButtonBack&) = delete;
  ButtonBack& operator=(const ButtonBack&) = delete;

 private:
  vcl::TButton* button_;
};

}  // namespace pxq::report
