#pragma once
// The project's single-byte code page, Windows-1252, used for all text in the model,
// in network files, reports and dBASE tables. Conversion to and from Unicode happens
// only where text meets the person (the GUI, the command line's output).

#include <string>
#include <string_view>

namespace zr {

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined map to
// the C1 control characters of the same value.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252. A character the code page cannot hold, or a malformed
// UTF-8 sequence, becomes "?".
std::string Utf8ToCp1252(std::string_view utf8);

} // namespace zr
