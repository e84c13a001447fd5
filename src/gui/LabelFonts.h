#pragma once
// Faces of the label font slots on this machine. A slot names a face (the default is
// "Arial") and a character set; where the machine lacks the face, text is drawn in a
// face with the same metrics (Liberation Sans for Arial, and so on), so that labels
// keep the width their repaint margins were estimated with. Where that face does not
// write the script the character set asks for, the first installed family that does
// is used instead.

#include "canvas/Canvas.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <string>

namespace zr::gui {

// The family text is drawn with for the face and script a slot names.
QString DrawnFace(const std::string& face, TextScript script = TextScript::Latin);

// For a slot's tool tip and status tip: empty when the face is there and writes the
// slot's script, otherwise which face is used in its place and why.
QString FaceSubstituteNote(const std::string& face, std::uint8_t charSet = 0);

} // namespace zr::gui
