#include "LabelFonts.h"

#include <QFontDatabase>
#include <QHash>

#include <array>
#include <utility>

namespace zr::gui {

namespace {

// Faces with the metrics of the common Windows faces.
constexpr std::array<std::pair<const char*, const char*>, 6> kMetricTwins = {{
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
}};

bool Installed(const QString& family) {
    return QFontDatabase::hasFamily(family);
}

} // namespace

QString DrawnFace(const std::string& face) {
    static QHash<QString, QString> known;
    const QString asked = QString::fromStdString(face.empty() ? std::string("Arial") : face);
    auto it = known.constFind(asked);
    if (it != known.constEnd()) return *it;
    QString drawn = asked;
    if (!Installed(asked)) {
        const QString lower = asked.toLower();
        for (const auto& [name, twin] : kMetricTwins)
            if (lower == QLatin1String(name) && Installed(QString::fromLatin1(twin))) {
                drawn = QString::fromLatin1(twin);
                break;
            }
    }
    known.insert(asked, drawn);
    return drawn;
}

QString FaceSubstituteNote(const std::string& face) {
    const QString asked = QString::fromStdString(face.empty() ? std::string("Arial") : face);
    const QString drawn = DrawnFace(face);
    if (drawn == asked && Installed(asked)) return {};
    if (drawn == asked)
        return QStringLiteral("%1 is not on this machine; drawn with the default face").arg(asked);
    return QStringLiteral("%1 is not on this machine; drawn with %2").arg(asked, drawn);
}

} // namespace zr::gui
