#pragma once

namespace zr {
// The program's version, shown by "zorurad-cli --version" and the About box.
inline constexpr const char* kProgramVersion = "0.1.0";
inline constexpr const char* kProgramName = "Zorurad";
} // namespace zr
