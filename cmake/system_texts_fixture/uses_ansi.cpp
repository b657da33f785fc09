// A sample for the check of cmake/check_system_texts.cmake, which must name this line. Not built.
const std::string caption = os::Ansi("方案名称");
