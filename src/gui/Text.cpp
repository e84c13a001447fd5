/*
 * Converts text between the model's Windows-1252 bytes and Qt's Unicode strings, going through
 * UTF-8 in both directions.
 */
#include "Text.h"

#include "base/CodePage.h"

namespace zr::gui {

QString FromModel(std::string_view text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

std::string ToModel(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

} // namespace zr::gui
