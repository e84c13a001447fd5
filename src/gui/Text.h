#pragma once
// Text in the model is single-byte Windows-1252; the widgets speak Unicode. These
// convert at the boundary and nowhere else.

#include <QString>
#include <string>
#include <string_view>

namespace zr::gui {

QString FromModel(std::string_view text);
std::string ToModel(const QString& text);

} // namespace zr::gui
