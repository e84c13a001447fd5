#include "sketch/SketchPadWindow.h"

namespace zr {

std::string TSketchPadWindow::Caption() const {
    const auto slash = CurrentName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? CurrentName : CurrentName.substr(slash + 1);
    if (name.size() > 80) name.resize(80);
    return name;
}

} // namespace zr
