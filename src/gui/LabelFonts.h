#pragma once
// Faces of the label font slots on this machine. A slot names a face (the default is
// "Arial"); where the machine lacks it, text is drawn in a face with the same metrics
// (Liberation Sans for Arial, and so on), so that labels keep the width their
// repaint margins were estimated with.

#include <QFont>
#include <QString>

#include <string>

namespace zr::gui {

// The family text is drawn with for the face a slot names.
QString DrawnFace(const std::string& face);

// For a slot's tool tip: empty when the face is there, otherwise which face is used
// in its place.
QString FaceSubstituteNote(const std::string& face);

} // namespace zr::gui
