#include "app/AppContext.h"

namespace zr {

TSketchPadWindow* AppContext::NewWindow() {
    return windows_.Add(std::make_unique<TSketchPadWindow>());
}

} // namespace zr
