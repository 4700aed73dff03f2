#pragma once
// The memory that a process holds, from its /proc status file.
#include <string>

namespace benchsupport {

// A field of /proc/<process>/status in bytes: "VmRSS:" (resident now), "VmHWM:" (the peak);
// 0 when the process or the field is not there.
double StatusBytes(const std::string& field, const std::string& process = "self");

// Lets this process's VmHWM start again from its present resident size.
void ResetPeak();

}  // namespace benchsupport
