// Pictures of networks drawn through QtCanvas, compared with reviewed reference
// pictures in tests/data/render. Set ZR_UPDATE_REFERENCES=1 to write them afresh
// (then look at every one before committing it).
#include "sketch/NetworkPicture.h"
#include "GuiTestMain.h"
#include "QtCanvas.h"
#include "QtImageWriter.h"
#include "app/NetworkGenerator.h"
#include "base/Numbers.h"
#include "canvas/BitmapLibrary.h"
#include "edit/LinkOperations.h"
#include "edit/NodeOperations.h"
#include "files/NetworkFile.h"
#include "model/PolygonList.h"
#include "sketch/DesireTables.h"
#include "sketch/Labels.h"
#include "sketch/StyleDialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <memory>
#include <span>

using namespace zr;
using namespace zr::gui;

namespace {

const QString kReferences = QStringLiteral(ZR_TEST_DATA_DIR "/render/");

// Pixels whose channels differ by more than 48 count as different; a picture matches
// when at most 0.3% of its pixels differ (anti-aliasing and rounding of other Qt
// versions), and never when the sizes differ.
// The reference picture `name`, first written afresh from `got` with
// ZR_UPDATE_REFERENCES=1.
QImage Reference(const QImage& got, const QString& name) {
    const QString path = kReferences + name;
    if (qEnvironmentVariableIsSet("ZR_UPDATE_REFERENCES")) {
        QDir().mkpath(kReferences);
        got.save(path, "PNG");
    }
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QString Compare(const QImage& got, const QString& name) {
    const QString path = kReferences + name;
    const QImage want = Reference(got, name);
    if (want.isNull()) return "no reference picture " + path;
    if (want.size() != got.size()) return "size differs from " + path;
    const QImage g = got.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            const QRgb a = g.pixel(x, y), b = want.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
                std::abs(qBlue(a) - qBlue(b)) > 48)
                ++differing;
        }
    if (differing * 1000 > qint64(g.width()) * g.height() * 3) {
        g.save(QDir::tempPath() + "/" + name, "PNG");
        return QString("%1 pixels differ from %2 (picture left in %3)")
            .arg(differing)
            .arg(path)
            .arg(QDir::tempPath() + "/" + name);
    }
    return {};
}

// Whether `got` is pixel for pixel the reference picture `name`: for pictures that
// come out the same on every run of one Qt version.
QString Exactly(const QImage& got, const QString& name) {
    const QString path = kReferences + name;
    const QImage want = Reference(got, name);
    if (want.isNull()) return "no reference picture " + path;
    const QImage g = got.convertToFormat(QImage::Format_RGB32);
    if (g == want) return {};
    g.save(QDir::tempPath() + "/" + name, "PNG");
    return QString("differs from %1 (picture left in %2)").arg(path, QDir::tempPath() + "/" + name);
}

QImage Picture(TSketchPadWindow& window, const TRenderLayout& layout, const TBitmapLibrary* bitmaps) {
    return QtImageWriter::Draw(layout.width, layout.height,
                               [&](Canvas& c) { DrawNetworkPicture(c, window, layout, bitmaps); });
}

TNode* Node(TSketchPadWindow& w, std::int32_t x, std::int32_t y, std::uint8_t type) {
    TNode* n = w.Document().Hash.InsertNode(x, y, 0, false);
    n->NType = type;
    return n;
}

TLinkValues* Link(TSketchPadWindow& w, TNode* a, TNode* b, std::uint8_t type) {
    TLink *aEnd = nullptr, *bEnd = nullptr;
    w.Document().Hash.InsertLink(a, b, &aEnd, &bEnd, 0, false);
    aEnd->LinkData->LType = type;
    aEnd->ResetRectangle(w.Document().Hash);
    return aEnd->LinkData;
}

// The picture drawn through a canvas that stamps small figures and leaves out what
// cannot show, or through one that hands every figure to the painter. With `pieces`
// (canvas units) only they are repainted, clipped as the sketch pad clips them.
QImage DrawnWith(TSketchPadWindow& window, const TRenderLayout& layout, bool stamped,
                 std::span<const TRect> pieces = {}) {
    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QRegion clip;
    for (const TRect& r : pieces) {
        const CanvasPoint a = layout.mapping.ToDevice({r.left, r.top});
        const CanvasPoint b = layout.mapping.ToDevice({r.right, r.bottom});
        clip += QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1));
    }
    if (!pieces.empty()) painter.setClipRegion(clip);
    QtCanvas canvas(painter);
    canvas.SetStamping(stamped);
    if (pieces.empty()) {
        DrawNetworkPicture(canvas, window, layout, nullptr);
    } else {
        canvas.SetMapping(layout.mapping);
        TPaintSession session;
        PaintPieces(canvas, window, pieces, 0, 0, 0, session);
    }
    return image;
}

// Two overlapping pieces of the view to repaint, as an edit's damage.
std::vector<TRect> TwoPieces(const TRenderLayout& layout) {
    const TRect& r = layout.rect;
    const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
    return {{r.left + w / 5, r.top + h / 7, r.left + w / 2, r.top + h / 3},
            {r.left + w / 3, r.top + h / 3, r.left + 4 * w / 5, r.top + 3 * h / 4}};
}

} // namespace

class NetworkPictureTest : public QObject {
    Q_OBJECT
private slots:
    void SampleAtThreeZoomStates_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("name");
        QTest::newRow("1:4 whole") << 9 << 0 << "sample-zoom9.png";
        QTest::newRow("1:2 corner") << 11 << 700 << "sample-zoom11.png";
        QTest::newRow("2:1 corner") << 15 << 500 << "sample-zoom15.png";
    }
    void SampleAtThreeZoomStates() {
        QFETCH(int, zoom);
        QFETCH(int, size);
        QFETCH(QString, name);
        TSketchPadWindow window;
        TReadOptions options;
        QCOMPARE(window.OpenFile(ZR_SOURCE_DIR "/samples/sample.dta", options).status, fsOk);
        TBitmapLibrary bitmaps;
        bitmaps.Load(ZR_SOURCE_DIR "/data/bitmaps");
        const QString problem =
            Compare(Picture(window, RenderLayout(window, zoom, size, size), &bitmaps), name);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A generated network with its own settings (node squares, shape-point marks,
    // hatched zones, arrows) comes out pixel for pixel the same whether small figures
    // are stamped and hidden marks left out or everything goes to the painter: from
    // afar, where every symbol and segment is a pixel or two, nearer, and repainted in
    // clipped pieces.
    void StampedPictureIsThePaintersPicture_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("pieces");
        QTest::newRow("whole, far") << 0 << 512 << false;
        QTest::newRow("whole, far, pieces") << 0 << 512 << true;
        QTest::newRow("1:16 corner") << 7 << 400 << false;
        QTest::newRow("1:4 corner") << 9 << 300 << false;
        QTest::newRow("1:4 corner, pieces") << 9 << 300 << true;
    }
    void StampedPictureIsThePaintersPicture() {
        QFETCH(int, zoom);
        QFETCH(int, size);
        QFETCH(bool, pieces);
        TSketchPadWindow window;
        QVERIFY(GenerateNetwork(window, {20000, 3}));
        const TRenderLayout layout = RenderLayout(window, zoom, size, size);
        const std::vector<TRect> rects = pieces ? TwoPieces(layout) : std::vector<TRect>{};
        const QImage painted = DrawnWith(window, layout, false, rects);
        const QImage stamped = DrawnWith(window, layout, true, rects);
        int inked = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                inked += painted.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(inked > painted.width() * painted.height() / 20);
        if (painted != stamped) {
            stamped.save(QDir::tempPath() + "/stamped.png", "PNG");
            painted.save(QDir::tempPath() + "/painted.png", "PNG");
        }
        QVERIFY(painted == stamped);
    }

    // The pictures a whole redraw makes, as they were drawn before the redraw was made
    // faster: the generated network with its own settings (squares, shape-point marks,
    // hatched zones, arrows, three colours and two widths) from afar, nearer, and
    // repainted in pieces, pixel for pixel; the bundled samples with their labels
    // suppressed, within the tolerance of text drawing. The generated network opened
    // from its file, its elements in memory in the file's order, draws the same picture.
    void RedrawIsPixelForPixelAsBefore_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("pieces");
        QTest::addColumn<QString>("name");
        QTest::newRow("generated, whole") << "" << 0 << 512 << false << "exact-generated-whole.png";
        QTest::newRow("generated, 1:16") << "" << 7 << 400 << false << "exact-generated-zoom7.png";
        QTest::newRow("generated, 1:4 pieces")
            << "" << 9 << 300 << true << "exact-generated-zoom9-pieces.png";
        QTest::newRow("town") << "town.dta" << 0 << 600 << false << "exact-town.png";
        QTest::newRow("town, 1:1") << "town.dta" << 13 << 500 << false << "exact-town-zoom13.png";
        QTest::newRow("sample") << "sample.dta" << 0 << 600 << false << "exact-sample.png";
    }
    void RedrawIsPixelForPixelAsBefore() {
        QFETCH(QString, file);
        QFETCH(int, zoom);
        QFETCH(int, size);
        QFETCH(bool, pieces);
        QFETCH(QString, name);
        TSketchPadWindow window;
        TReadOptions options;
        if (file.isEmpty()) {
            QVERIFY(GenerateNetwork(window, {20000, 3}));
        } else {
            const std::string path = ZR_SOURCE_DIR "/samples/" + file.toStdString();
            QCOMPARE(window.OpenFile(path, options).status, fsOk);
            window.Settings.Labels.SuppressAllLabels = true;
        }
        const TRenderLayout layout = RenderLayout(window, zoom, size, size);
        const std::vector<TRect> rects = pieces ? TwoPieces(layout) : std::vector<TRect>{};
        const QImage picture = DrawnWith(window, layout, true, rects);
        // The samples' legends and description boxes keep some text, whose rendering
        // may differ with the fonts installed: those pictures match within the usual
        // tolerance, the generated network's exactly.
        const QString problem = file.isEmpty() ? Exactly(picture, name) : Compare(picture, name);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (!file.isEmpty()) return;
        // Opened as the editor opens a file.
        const QString path = QDir::tempPath() + "/zr-exact-generated.dta";
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const std::string text = NetworkText(window.Document(), window, window.Settings, nullptr, 9);
        out.write(text.data(), qint64(text.size()));
        out.close();
        TSketchPadWindow opened;
        QCOMPARE(opened.OpenFile(path.toStdString(), options).status, fsOk);
        QFile::remove(path);
        QVERIFY(DrawnWith(opened, RenderLayout(opened, zoom, size, size), true, rects) == picture);
    }

    // Elements of one type that look or are labelled differently, among plain ones:
    // suppressed ones, ones with label fields of their own, a node marked as a polygon
    // corner, with the labels of every other type shown by type (the rest only where
    // an element asks for its own).
    static void MixLooks(TSketchPadWindow& window) {
        auto& labels = window.Settings.Labels;
        for (std::size_t t = 0; t < labels.labellinks.size(); t += 2) {
            labels.labellinks[t] = {1, 0};
            labels.labelnodes[t] = {kLabelSerial, 0};
        }
        THashTable& hash = window.Document().Hash;
        int k = 0;
        for (std::int32_t ci = 0; ci < hash.Count(); ++ci)
            for (TNetworkPoint* p : hash.At(ci)->NodeList) {
                TNode* n = p->AsNode();
                if (!n) continue;
                ++k;
                if (k % 3 == 0) n->Suppress = true;
                if (k % 5 == 0) n->EditFormat()->selectlabel[0] = kLabelSerial;
                if (k % 11 == 0) n->IsActivePolygonCorner = true;
                for (TLink* e : n->LinkList) {
                    if (!e->IsAEnd || !e->LinkData) continue;
                    if (k % 4 == 0) e->LinkData->Suppress = true;
                    if (k % 7 == 0) e->LinkData->EditFormat()->selectlabel[0] = 1;
                }
            }
    }

    // A view draws its later paints from its flat copy of the network: what they show
    // must be what a walk of the network shows, after a second paint, a zoom, a repaint
    // in pieces, and after every kind of change, which must drop the copy (or the part
    // of it that changed). Each picture is compared pixel for pixel with one of the
    // same state drawn without the copy; a change must show, so a stale copy fails.
    void CopyDrawsWhatTheNetworkShows_data() {
        // Whether the copy the first paint filled is drawn from again (1), must be
        // dropped (0), or either (-1); and where the copy is filled: on a thread of its
        // own while the links of the cells filled are drawn when the fill is large
        // (Auto), always, or never.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("aside");
        const std::pair<const char*, int> rows[] = {
            {"again", 1},         {"zoomed", 1},        {"zoomed, pieces", 1}, {"node moved", 0},
            {"link deleted", 0},  {"undone", 0},        {"link style", 0},     {"node style", 0},
            {"width setting", 0}, {"polygon style", 0}, {"layer hidden", -1},  {"link being edited", 0},
            {"town labels", 1},   {"own looks", 1}};
        for (const auto& [change, kept] : rows)
            QTest::newRow(change) << QString(change) << kept << static_cast<int>(TDrawCache::TAside::Auto);
        // Some again with the copy filled where it would not be by default.
        const std::pair<int, TDrawCache::TAside> others[] = {{0, TDrawCache::TAside::Never},
                                                             {5, TDrawCache::TAside::Always},
                                                             {11, TDrawCache::TAside::Always},
                                                             {12, TDrawCache::TAside::Always},
                                                             {13, TDrawCache::TAside::Always}};
        for (const auto& [row, aside] : others) {
            const auto& [change, kept] = rows[row];
            const QString name =
                QString(change) + (aside == TDrawCache::TAside::Never ? ", filled here" : ", filled aside");
            QTest::newRow(name.toUtf8().constData()) << QString(change) << kept << static_cast<int>(aside);
        }
    }
    void CopyDrawsWhatTheNetworkShows() {
        QFETCH(QString, change);
        QFETCH(int, kept);
        QFETCH(int, aside);
        TSketchPadWindow window;
        window.DrawCache = std::make_unique<TDrawCache>();
        window.DrawCache->Aside = static_cast<TDrawCache::TAside>(aside);
        if (change == "town labels") {
            TReadOptions options;
            QCOMPARE(window.OpenFile(ZR_SOURCE_DIR "/samples/town.dta", options).status, fsOk);
        } else {
            QVERIFY(GenerateNetwork(window, {20000, 3}));
        }
        if (change == "own looks") MixLooks(window);
        // Near enough for the labels to show.
        TRenderLayout layout = RenderLayout(window, change == "own looks" ? 10 : 0, 400, 400);
        const TRect firstRect = layout.rect;
        const QImage first = DrawnWith(window, layout, true);
        QVERIFY(window.DrawCache && window.DrawCache->Bytes() > 0);
        // A mark at the end of a list of the copy that drawing never reads: it stays
        // only as long as the copy does.
        window.DrawCache->PolygonLabels.push_back(nullptr);
        const std::size_t marked = window.DrawCache->PolygonLabels.size();
        // A node near the middle with two links or more, its first A end, and the type
        // of that link.
        THashTable& hash = window.Document().Hash;
        TNode* node = nullptr;
        for (std::int32_t ci = hash.Count() / 2; ci < hash.Count() && !node; ++ci)
            for (TNetworkPoint* p : hash.At(ci)->NodeList)
                if (TNode* n = p->AsNode(); n && n->IsDrawnN && n->LinkList.Count() >= 2) {
                    node = n;
                    break;
                }
        QVERIFY(node);
        TLink* end = nullptr;
        for (TLink* e : node->LinkList)
            if (e->IsAEnd && !end) end = e;
        QVERIFY(end);
        const int linkType = end->LinkData->LType;
        std::vector<TRect> pieces;
        bool shows = true;
        if (change == "again" || change == "town labels" || change == "own looks") {
            shows = false;
        } else if (change == "zoomed") {
            layout = RenderLayout(window, 7, 400, 400);
        } else if (change == "zoomed, pieces") {
            layout = RenderLayout(window, 9, 300, 300);
            pieces = TwoPieces(layout);
        } else if (change == "node moved") {
            QVERIFY(MoveNode(window, *node, node->x_cent + 3000, node->y_cent + 2000));
        } else if (change == "link deleted") {
            LinkDeleteAction(window, *node, *end);
        } else if (change == "undone") {
            const std::int32_t x = node->x_cent, y = node->y_cent;
            QVERIFY(MoveNode(window, *node, x + 3000, y + 2000));
            QVERIFY(DrawnWith(window, layout, true) != first);
            QVERIFY(window.Document().Undo());
            QCOMPARE(node->x_cent, x);
            shows = false;
        } else if (change == "link style") {
            window.Document().LinkDef.Type(linkType).ecolor = 4;
            window.Document().LinkDef.Type(linkType).shape = 3;
        } else if (change == "node style") {
            window.Document().NodeDef.Type(node->NType).shape = 3;
        } else if (change == "width setting") {
            // Every link takes interval 1's colour (its criterion finds nothing).
            window.Settings.wd.linkwidthstatus = colorr;
            window.Settings.wd.linknotfoundaction = true;
            window.Settings.wd.linkactual[1] = 3;
        } else if (change == "polygon style") {
            window.Settings.entitypolygonstyles.fill(-1);
        } else if (change == "layer hidden") {
            window.selectedlayers[node->Layer] = 0;
        } else if (change == "link being edited") {
            window.Edit.EditingLink = end->LinkData;
        }
        const QImage copied = DrawnWith(window, layout, true, pieces);
        const auto& labels = window.DrawCache->PolygonLabels;
        const bool same = labels.size() >= marked && labels[marked - 1] == nullptr;
        window.KeepDrawCache = false;
        const QImage walked = DrawnWith(window, layout, true, pieces);
        QVERIFY(!window.DrawCache);
        if (shows) QVERIFY(walked != first);
        if (copied != walked) {
            copied.save(QDir::tempPath() + "/copied.png", "PNG");
            walked.save(QDir::tempPath() + "/walked.png", "PNG");
        }
        QVERIFY2(copied == walked, "pictures left in copied.png and walked.png in the temporary folder");
        if (kept >= 0) QCOMPARE(same, kept == 1);
        // The paint that filled the copy drew what the walk draws.
        if (!shows && pieces.empty() && layout.rect == firstRect) QVERIFY(walked == first);
    }

    // The sample's node labels and its link labels, turned with their links as the file
    // says and level, near and far.
    void SampleLabels_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("rotate");
        QTest::addColumn<QString>("name");
        QTest::newRow("1:1 turned") << 13 << true << "labels-zoom13-turned.png";
        QTest::newRow("1:1 level") << 13 << false << "labels-zoom13-level.png";
        QTest::newRow("3:1 turned") << 16 << true << "labels-zoom16-turned.png";
        QTest::newRow("3:1 level") << 16 << false << "labels-zoom16-level.png";
    }
    void SampleLabels() {
        QFETCH(int, zoom);
        QFETCH(bool, rotate);
        QFETCH(QString, name);
        TSketchPadWindow window;
        TReadOptions options;
        QCOMPARE(window.OpenFile(ZR_SOURCE_DIR "/samples/sample.dta", options).status, fsOk);
        QVERIFY(window.Settings.Labels.rotatelinklabels);
        window.Settings.Labels.rotatelinklabels = rotate;
        TBitmapLibrary bitmaps;
        bitmaps.Load(ZR_SOURCE_DIR "/data/bitmaps");
        // Centred on the freeway's label, between it and the label of zone 1.
        const TRenderLayout layout = RenderLayout(window, zoom, 600, 600);
        window.XScroll = layout.rect.right / 2 - (zoom == 13 ? -200 : -75);
        window.YScroll = layout.rect.bottom / 2 - (zoom == 13 ? -620 : -800);
        const QString problem = Compare(Picture(window, layout, &bitmaps), name);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The sample after a script of changes through the style dialogs' models: larger
    // symbols and closed arrows, other node and link styles, hatched opaque polygons
    // drawn after the nodes, and the "Blue to Red" palette for nodes and links.
    void SampleAfterStyleChanges() {
        TSketchPadWindow window;
        TReadOptions options;
        QCOMPARE(window.OpenFile(ZR_SOURCE_DIR "/samples/sample.dta", options).status, fsOk);
        TBitmapLibrary bitmaps;
        bitmaps.Load(ZR_SOURCE_DIR "/data/bitmaps");
        TShapesModel shapes(window);
        shapes.StandardSize = 3; // Large
        shapes.LinkStyle = closedarrow;
        shapes.Ok();
        TEntityStylesModel nodes(window, true);
        for (int t = 1; t <= nodes.TypeCount(); ++t) {
            nodes.SetColour(t, 16 - t);
            nodes.SetShape(t, 1 + t % kBuiltInShapes);
        }
        nodes.Ok();
        TEntityStylesModel links(window, false);
        for (int t = 1; t <= links.TypeCount(); ++t) {
            links.SetColour(t, 2 * t);
            links.SetShape(t, 1 + t);
        }
        links.Ok();
        TPolygonStylesModel polygons(window);
        for (int s = 1; s <= 3; ++s) {
            polygons.SetFill(s, 2 + s);
            polygons.SetBorder(s, s);
            polygons.SetFillColour(s, 0x40A000u * static_cast<ColorValue>(s));
            polygons.SetBorderColour(s, 0x000080);
        }
        polygons.Ok();
        TNodePolygonsModel owners(window);
        for (int t = 1; t <= 10; ++t)
            owners.Styles[static_cast<std::size_t>(t)] = 1 + t % 3;
        owners.Ok();
        TColorPalettesModel palette(window);
        palette.ApplyScheme(14);
        palette.UseForLinksAndNodes = true;
        palette.Ok();
        ToggleOpaque(window);
        ToggleAfterNodes(window);
        const QString problem =
            Compare(Picture(window, RenderLayout(window, 11, 700, 700), &bitmaps), "sample-styled.png");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Every built-in symbol, node bitmaps, polygon fills and textured links.
    void SymbolTextureAndHatchSheet() {
        TSketchPadWindow w;
        TBitmapLibrary bitmaps;
        bitmaps.Load(ZR_SOURCE_DIR "/data/bitmaps");
        TEntityClass& nodes = w.Document().NodeDef;
        TEntityClass& links = w.Document().LinkDef;
        w.XMin = w.YMin = 0;
        w.XMax = 440;
        w.YMax = 330;
        w.XScroll = w.YScroll = 10;
        w.NodeExtent = 7;
        w.Settings.wd.GlobalShape = entity;
        nodes.Type(0).ecolor = 0; // polygon corners and link ends stay unmarked
        for (int t = 1; t <= 10; ++t) {
            nodes.Type(t).shape = t;
            nodes.Type(t).ecolor = t;
            Node(w, 40 * t, 30, static_cast<std::uint8_t>(t));
            TNode* b = Node(w, 40 * t, 80, 1);
            b->EditFormat()->BitmapOverride = static_cast<std::uint8_t>(t);
        }
        for (int s = 1; s <= 10; ++s) {
            TPolygonStyle& st = w.Settings.polygonstyles[static_cast<std::size_t>(s)];
            st.brushstyle = static_cast<std::uint8_t>(s <= 8 ? s - 1 : s == 9 ? 8 : 11);
            st.brushcolor = s % 2 ? 0x00A0FF : 0xC06000;
            st.pencolor = 0x000000;
            st.penwidth = s == 9 ? 3 : 1;
            const std::int32_t x = 40 * s - 15, y = 120;
            TNode* owner = Node(w, x, y, 0);
            owner->EditFormat()->PolygonStyle = static_cast<std::uint8_t>(s);
            TNode* c1 = Node(w, x + 30, y, 0);
            TNode* c2 = Node(w, x + 30, y + 30, 0);
            TNode* c3 = Node(w, x, y + 30, 0);
            for (TNode* p : {owner, c1, c2, c3})
                AddPolygonPoint(*owner, *p);
            owner->UpdateRectangle(w.Document().Hash);
        }
        w.Document().Hash.updatepolygons();
        links.Type(1).shape = 1;
        links.Type(1).ecolor = 1;
        links.Type(2).shape = 3;
        links.Type(2).ecolor = 4;
        links.Type(2).hasarrow = true;
        for (int t = 1; t <= 10; ++t) {
            TLinkValues* l = Link(w, Node(w, 40 * t - 15, 190, 0), Node(w, 40 * t + 15, 240, 0), 1);
            l->EditFormat()->BitmapOverride = static_cast<std::uint8_t>(t);
            Link(w, Node(w, 40 * t - 15, 300, 0), Node(w, 40 * t + 15, 270 + 6 * t, 0), 2);
        }
        const QString problem = Compare(Picture(w, RenderLayout(w, 13, 0, 0), &bitmaps), "sheet.png");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The sample with its links as wide as their volumes, its zones as large as their
    // population, both legends boxed, the description box and desire lines between
    // three zones.
    void SampleWithLegends() {
        TSketchPadWindow window;
        TReadOptions options;
        QCOMPARE(window.OpenFile(ZR_SOURCE_DIR "/samples/sample.dta", options).status, fsOk);
        TBitmapLibrary bitmaps;
        bitmaps.Load(ZR_SOURCE_DIR "/data/bitmaps");
        TWindowSettings& s = window.Settings;
        widthdata& wd = s.wd;
        // Volumes: a freeway lane carries 1800 vehicles, a street its capacity.
        // Interval 1 only gives the desire lines their colour (red).
        wd.linkwidthstatus = widthh;
        wd.linkcriterion[1] = "A1*1800";
        wd.linkcriterion[2] = "A1";
        const double links[][3] = {
            {-7, -7, 4}, {0, 999, 4}, {1000, 2999, 12}, {3000, 5999, 24}, {6000, 1e9, 36}};
        for (int i = 1; i <= 5; ++i) {
            wd.linkbottom[i] = links[i - 1][0];
            wd.linktop[i] = links[i - 1][1];
            wd.linkactual[i] = static_cast<std::int32_t>(links[i - 1][2]);
            wd.linklegend[i] = i > 1;
        }
        // Zones as circles as large as their population; intersections small.
        wd.nodewidthstatus = widthh;
        wd.GlobalShape = circle;
        wd.nodecriterion[1] = "A1";
        wd.nodecriterion[2] = "-1";
        const double sizes[][3] = {{-1, -1, 6}, {0, 999, 20}, {1000, 4999, 40}, {5000, 1e9, 60}};
        for (int i = 1; i <= 4; ++i) {
            wd.nodebottomf[i] = sizes[i - 1][0];
            wd.nodetopf[i] = sizes[i - 1][1];
            wd.nodeactual[i] = static_cast<std::int32_t>(sizes[i - 1][2]);
            wd.nodelegend[i] = i > 1;
        }
        // Legends and description in a free font slot, large enough to read at 1:4.
        s.Labels.LogFontArray[9].Height = -48;
        s.Labels.LogFontArray[9].Weight = 700;
        s.Labels.FontColorArray[9] = 0x7F0000;
        wd.anodelegend = {{}, 0, 9, -1560, 700, false, true};
        wd.alinklegend = {{}, 0, 9, 300, 700, false, true};
        descriptionrecord& d = s.adescription;
        d.projectfont = d.jobfont = d.descriptionfont = 9;
        d.project = "Ring road study";
        d.job = "Volumes 2035";
        d.description = "Build scenario\nPeak hour\n";
        d.writeproject = d.writejob = d.writedescription = d.showcaptions = d.drawbox = true;
        d.x = 300;
        d.y = -1560;
        // Desire lines between the first three named nodes.
        std::vector<std::string> names;
        window.Document().Hash.ForEachPoint([&](const THashEntry&, const TNetworkPoint& p) {
            const TNode* n = p.AsNode();
            const std::string label = n ? std::string(TrimRight(n->alabel.view())) : "";
            if (n && n->IsDrawnN && !label.empty() && label.find_first_of("*?") == std::string::npos &&
                names.size() < 3)
                names.push_back(label);
        });
        QCOMPARE(names.size(), std::size_t(3));
        const std::string table = names[0] + "\n" + names[1] + "\nEND OF ROWS\n" + names[1] + "\n" +
                                  names[2] + "\nEND OF COLUMNS\n0,2500\n4000,0\nEND OF TABLES\n";
        auto tables = ReadDesireTables(table, window.Document().Hash);
        QVERIFY(tables);
        window.DesireTables = std::move(*tables);
        wd.desirecriterion = "A1:-7";
        s.ShowDesireLines = true;
        s.DesirePlacement = 1;
        const QString problem =
            Compare(Picture(window, RenderLayout(window, 9, 0, 0), &bitmaps), "sample-legends.png");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(window.Decorations[decorationNodeLegend].IsThere);
        QVERIFY(window.Decorations[decorationLinkLegend].IsThere);
        QVERIFY(window.Decorations[decorationDescription].IsThere);
    }
};

ZR_GUI_TEST_MAIN(NetworkPictureTest)
#include "NetworkPictureTest.moc"
