/*
 * Chooses the installed family that draws a label face for a script, and explains any
 * substitution. An empty face means Arial. A face that is not installed is replaced by its listed
 * metric twin if that twin is installed. If the result cannot write the script, the first family
 * that can is used instead. Results are cached per face and script.
 */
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

// A value not listed falls back to Latin.
QFontDatabase::WritingSystem WritingSystemOf(TextScript script) {
    switch (script) {
    case TextScript::Latin: return QFontDatabase::Latin;
    case TextScript::Symbol: return QFontDatabase::Symbol;
    case TextScript::Japanese: return QFontDatabase::Japanese;
    case TextScript::Korean: return QFontDatabase::Korean;
    case TextScript::SimplifiedChinese: return QFontDatabase::SimplifiedChinese;
    case TextScript::TraditionalChinese: return QFontDatabase::TraditionalChinese;
    case TextScript::Greek: return QFontDatabase::Greek;
    case TextScript::Vietnamese: return QFontDatabase::Vietnamese;
    case TextScript::Hebrew: return QFontDatabase::Hebrew;
    case TextScript::Arabic: return QFontDatabase::Arabic;
    case TextScript::Cyrillic: return QFontDatabase::Cyrillic;
    case TextScript::Thai: return QFontDatabase::Thai;
    }
    return QFontDatabase::Latin;
}

bool Writes(const QString& family, TextScript script) {
    // Latin is accepted without asking the font database.
    return script == TextScript::Latin || QFontDatabase::writingSystems(family).contains(WritingSystemOf(script));
}

// The installed face standing in for the one a slot names, before the script is looked at.
QString TwinOf(const QString& asked) {
    if (Installed(asked)) return asked;
    const QString lower = asked.toLower();
    for (const auto& [name, twin] : kMetricTwins)
        if (lower == QLatin1String(name) && Installed(QString::fromLatin1(twin))) return QString::fromLatin1(twin);
    return asked;
}

// The first installed family that writes the script; empty when none does.
QString FamilyWriting(TextScript script) {
    const QStringList families = QFontDatabase::families(WritingSystemOf(script));
    // The first family in the font database's order for that writing system.
    return families.isEmpty() ? QString() : families.front();
}

QString Asked(const std::string& face) {
    return QString::fromStdString(face.empty() ? std::string("Arial") : face);
}

} // namespace

QString DrawnFace(const std::string& face, TextScript script) {
    // The cache is static and never cleared here, so fonts installed later are not noticed for
    // keys already resolved.
    static QHash<QPair<QString, int>, QString> known;
    const QString asked = Asked(face);
    const QPair<QString, int> key{asked, int(script)};
    auto it = known.constFind(key);
    if (it != known.constEnd()) return *it;
    QString drawn = TwinOf(asked);
    // If no family writes the script, the twin is kept.
    if (!Writes(drawn, script)) {
        const QString other = FamilyWriting(script);
        if (!other.isEmpty()) drawn = other;
    }
    known.insert(key, drawn);
    return drawn;
}

QString FaceSubstituteNote(const std::string& face, std::uint8_t charSet) {
    const TextScript script = ScriptOfCharSet(charSet);
    const QString asked = Asked(face);
    const QString twin = TwinOf(asked);
    const QString drawn = DrawnFace(face, script);
    const QString scriptName = QString::fromLatin1(ScriptName(script));
    // The cases, in order: the script forced another family; no family writes the script; the face
    // is installed as asked, which gives no note; nothing stood in for the face; or the metric
    // twin was used.
    if (drawn != twin)
        return QStringLiteral("%1 does not write %2 on this machine; drawn with %3")
            .arg(twin == asked ? asked : QStringLiteral("%1 (here %2)").arg(asked, twin), scriptName, drawn);
    if (!Writes(drawn, script))
        return QStringLiteral("No face on this machine writes %1; drawn with %2").arg(scriptName, drawn);
    if (drawn == asked && Installed(asked)) return {};
    if (drawn == asked)
        return QStringLiteral("%1 is not on this machine; drawn with the default face").arg(asked);
    return QStringLiteral("%1 is not on this machine; drawn with %2").arg(asked, drawn);
}

} // namespace zr::gui
