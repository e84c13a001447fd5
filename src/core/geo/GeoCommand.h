#pragma once
// The outcome of a geography command as its dialog shows it.

#include <string>

namespace zr {

struct TGeoCommandResult {
    std::string status;  // the dialog's status text
    bool failed = false; // nothing was changed
};

} // namespace zr
