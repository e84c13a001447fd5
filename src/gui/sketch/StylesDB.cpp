/*
 * Builds the style dialogs of a sketch window: shapes, node and link styles (with shape and bitmap
 * choosers and a pie editor), polygon styles, node polygons, colour palettes, backgrounds and
 * underlay. Each dialog holds a reference to its model and, where it draws samples, to a
 * TStyleSampler. Samples are painted through SampleIcon, which draws with a QtCanvas on a white
 * image and turns it into an icon. Many controls write into the model as they change, while others
 * are read back only in accept. Every accept calls the model's Ok, and only the backgrounds dialog
 * stays open when Ok refuses.
 */
#include "sketch/StylesDB.h"

#include "QtCanvas.h"
#include "Text.h"
#include "base/Messages.h"
#include "sketch/SketchViewport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zr::gui {

namespace {

// Sample sizes in pixels. Node symbols are square; link and polygon samples share the same height
// but are wider.
constexpr int kSymbolSample = 24;
constexpr int kLinkSampleWidth = 72;
constexpr int kPolygonSampleWidth = 48;

// Adds the OK/Cancel row. Connecting to the virtual QDialog::accept makes OK run each dialog's own
// accept override.
QDialogButtonBox* OkCancel(QDialog* d) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

// A group of radio buttons, the one at `current` checked.
QGroupBox* Choices(QWidget* parent, const QString& title, const char* const* names, int count, int current,
                   std::vector<QRadioButton*>& buttons) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    // Buttons are appended in name order, so a button's position in `buttons` is its choice
    // number. If current is outside 0..count-1, no button starts checked.
    for (int i = 0; i < count; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(names[i]), group);
        r->setChecked(i == current);
        buttons.push_back(r);
        layout->addWidget(r);
    }
    return group;
}

// Returns the position of the first checked button. When none is checked, as after an out-of-range
// start value, it returns fallback.
int Checked(const std::vector<QRadioButton*>& buttons, int fallback) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return static_cast<int>(i);
    return fallback;
}

// Red goes in the low byte, green in the next and blue in the third. For example, QColor(0, 0,
// 255) becomes 0xFF0000.
ColorValue FromQColor(const QColor& c) {
    return static_cast<ColorValue>(c.red()) | static_cast<ColorValue>(c.green()) << 8 |
           static_cast<ColorValue>(c.blue()) << 16;
}

// The sampler draws the node symbol for this colour and shape code across the whole size-by-size
// square.
QIcon SymbolIcon(TStyleSampler& sampler, std::int32_t colour, std::int32_t code, int size = kSymbolSample) {
    return SampleIcon(size, size, [&](Canvas& c) {
        sampler.NodeSymbol(c, {0, 0, size, size}, colour, code);
    });
}

// The link sample spans the full 72 by 24 box, drawn with or without an arrow.
QIcon LinkIcon(TStyleSampler& sampler, std::int32_t colour, std::int32_t code, bool arrow) {
    return SampleIcon(kLinkSampleWidth, kSymbolSample, [&](Canvas& c) {
        sampler.LinkStyle(c, {0, 0, kLinkSampleWidth, kSymbolSample}, colour, code, arrow);
    });
}

QIcon PolygonIcon(TStyleSampler& sampler, const TPolygonStyle& style) {
    return SampleIcon(kPolygonSampleWidth, kSymbolSample, [&](Canvas& c) {
        sampler.PolygonStyle(c, {0, 0, kPolygonSampleWidth, kSymbolSample}, style);
    });
}

// A combo box of the colour indices 1..16 in the window's drawing colours.
QComboBox* ColourCombo(QWidget* parent, const std::array<ColorValue, 26>& colours, std::int32_t current) {
    auto* box = new QComboBox(parent);
    for (int i = 1; i <= kUserColours; ++i)
        box->addItem(SwatchIcon(colours[static_cast<std::size_t>(i)]), QString::number(i));
    box->setCurrentIndex(ClampUserColour(current) - 1);
    return box;
}

// The colours a window draws index 1..16 with.
std::array<ColorValue, 26> DrawnColours(const TSketchPadWindow& w) {
    // With UsePolygonColors set, samples use the window's custom colours; otherwise they use the
    // fixed drawing palette. The array is returned by value.
    return w.Settings.wd.UsePolygonColors ? w.Settings.customcolors : kDrawingPalette;
}

} // namespace

// QColorDialog returns an invalid colour on Cancel, and that becomes nullopt.
std::optional<ColorValue> AskColourWithDialog(QWidget* parent, ColorValue current) {
    const QColor c = QColorDialog::getColor(ToQColor(current), parent);
    if (!c.isValid()) return std::nullopt;
    return FromQColor(c);
}

// The painter and canvas live in an inner scope so painting ends before the image is converted.
// The white fill is the background every sample is drawn on.
QIcon SampleIcon(int width, int height, const std::function<void(Canvas&)>& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        draw(canvas);
    }
    return QIcon(QPixmap::fromImage(image));
}

// The outline is drawn to size-1 because Qt's one-pixel drawRect covers one pixel beyond its width
// and height.
QIcon SwatchIcon(ColorValue colour, int size) {
    QPixmap p(size, size);
    p.fill(ToQColor(colour));
    QPainter painter(&p);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(p);
}

// --- Shapes ----------------------------------------------------------------------------------------

TShapesDB::TShapesDB(QWidget* parent, TShapesModel& model) : QDialog(parent), model_(model) {
    // Three groups of six radio choices and a check box. Nothing reaches the model until collect_
    // runs in accept.
    setWindowTitle(tr("Shapes"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    std::vector<QRadioButton*> sizes, globals, links;
    row->addWidget(
        Choices(this, tr("Standard Size"), kStandardSizeNames.data(), 6, model.StandardSize, sizes));
    row->addWidget(
        Choices(this, tr("Global Shape"), kGlobalShapeNames.data(), 6, model.GlobalShape, globals));
    row->addWidget(Choices(this, tr("Link Style"), kLinkStyleNames.data(), 6, model.LinkStyle, links));
    layout->addLayout(row);
    auto* suppress = new QCheckBox(tr("Suppress all shape points"), this);
    suppress->setChecked(model.SuppressShapes);
    layout->addWidget(suppress);
    layout->addWidget(OkCancel(this));
    // The button vectors are copied into the lambda and the check box pointer is captured, so
    // accept can still read the widgets, which the dialog owns. A group with no checked button
    // keeps the model's value.
    collect_ = [this, sizes, globals, links, suppress] {
        model_.StandardSize = Checked(sizes, model_.StandardSize);
        model_.GlobalShape = Checked(globals, model_.GlobalShape);
        model_.LinkStyle = Checked(links, model_.LinkStyle);
        model_.SuppressShapes = suppress->isChecked();
    };
}

void TShapesDB::accept() {
    collect_();
    model_.Ok();
    QDialog::accept();
}

// --- Choosers --------------------------------------------------------------------------------------

TShapeChooserDB::TShapeChooserDB(QWidget* parent, TStyleSampler& sampler, bool nodes, std::int32_t colour,
                                 std::int32_t code)
    : QDialog(parent) {
    // Lists built-in shapes 1..kBuiltInShapes as samples, followed by a Custom entry. Row r stands
    // for code r+1, and the Custom row, at index kBuiltInShapes, stands for the bitmap chosen in
    // the spin box.
    setWindowTitle(nodes ? tr("Node Shapes") : tr("Link Shapes"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("shapes"));
    list_->setIconSize(nodes ? QSize(kSymbolSample, kSymbolSample) : QSize(kLinkSampleWidth, kSymbolSample));
    for (int c = 1; c <= kBuiltInShapes; ++c) {
        const QIcon icon = nodes ? SymbolIcon(sampler, colour, c) : LinkIcon(sampler, colour, c, false);
        list_->addItem(new QListWidgetItem(icon, nodes ? QString::number(c) : tr("Width %1").arg(c)));
    }
    list_->addItem(tr("Custom"));
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Bitmap Number:"), this));
    custom_ = new QSpinBox(this);
    custom_->setRange(1, TBitmapLibrary::Count);
    // The start value is at least 1, so a built-in code still gives the spin box a valid bitmap
    // number.
    custom_->setValue(std::max(1, BitmapOfCode(code)));
    row->addWidget(custom_);
    layout->addLayout(row);
    // Codes above the built-ins select Custom. Other codes select row code-1, and codes of 0 or
    // less select row 0.
    list_->setCurrentRow(code > kBuiltInShapes ? kBuiltInShapes : std::max(0, code - 1));
    // Any change of bitmap number switches the selection to Custom, so Code() then returns that
    // bitmap.
    connect(custom_, &QSpinBox::valueChanged, this, [this] { list_->setCurrentRow(kBuiltInShapes); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(OkCancel(this));
}

// A built-in row gives row+1. The Custom row, or no row at all, gives the bitmap number offset
// past the built-ins and passed through ClampShapeCode; for example, bitmap 3 becomes
// kBuiltInShapes + 3.
std::int32_t TShapeChooserDB::Code() const {
    const int row = list_->currentRow();
    if (row >= 0 && row < kBuiltInShapes) return row + 1;
    return ClampShapeCode(custom_->value() + kBuiltInShapes);
}

TBitmapViewerDB::TBitmapViewerDB(QWidget* parent, TStyleSampler& sampler, bool nodes, std::int32_t colour,
                                 std::int32_t number)
    : QDialog(parent), sampler_(sampler), nodes_(nodes), colour_(colour) {
    setWindowTitle(nodes ? tr("View Node Bitmaps") : tr("View Link Bitmaps"));
    auto* layout = new QVBoxLayout(this);
    picture_ = new QPushButton(this);
    picture_->setFlat(true);
    picture_->setIconSize(QSize(96, 64));
    picture_->setMinimumSize(110, 76);
    layout->addWidget(picture_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Bitmap Number:"), this));
    number_ = new QSpinBox(this);
    number_->setObjectName(QStringLiteral("number"));
    number_->setRange(1, TBitmapLibrary::Count);
    // The start number is clamped into the library's range, 1..TBitmapLibrary::Count.
    number_->setValue(std::clamp(number, 1, TBitmapLibrary::Count));
    row->addWidget(number_);
    layout->addLayout(row);
    layout->addWidget(OkCancel(this));
    // Each number change redraws the preview, and the constructor draws the first one.
    connect(number_, &QSpinBox::valueChanged, this, &TBitmapViewerDB::Show);
    Show();
}

void TBitmapViewerDB::Show() {
    // Bitmap n is drawn as shape code n + kBuiltInShapes, the same offset the chooser and the
    // styles table use.
    const std::int32_t code = number_->value() + kBuiltInShapes;
    picture_->setIcon(SampleIcon(96, 64, [&](Canvas& c) {
        if (nodes_)
            sampler_.NodeSymbol(c, {0, 0, 96, 64}, colour_, code);
        else
            sampler_.LinkStyle(c, {0, 0, 96, 64}, colour_, code, false);
    }));
}

std::int32_t TBitmapViewerDB::Number() const {
    return number_->value();
}

// --- Node Styles and Link Styles -------------------------------------------------------------------

namespace {
// Column indices of the styles table; StyleColumns, the last value, is their count.
enum StyleColumn { ColType, ColColour, ColShape, ColBitmap, ColLegend, ColExtra, StyleColumns };
} // namespace

TEntityStylesDB::TEntityStylesDB(QWidget* parent, TEntityStylesModel& model, TStyleSampler& sampler)
    : QDialog(parent), model_(model), sampler_(sampler) {
    const bool nodes = model.Nodes();
    setWindowTitle(nodes ? tr("Node Styles") : tr("Link Styles"));
    auto* layout = new QVBoxLayout(this);
    // At least one row is built even when there are no types. With zero types that row is hidden
    // further down.
    const int rows = std::max(1, model.TypeCount());
    table_ = new QTableWidget(rows, StyleColumns, this);
    // Column captions without their mnemonics: a header shows them as typed.
    table_->setHorizontalHeaderLabels({tr("Type"), tr("Color"), nodes ? tr("Shape") : tr("Width"),
                                       tr("Bitmap"), tr("Legend"), nodes ? tr("Pie") : tr("Arrow")});
    table_->verticalHeader()->hide();
    table_->setIconSize(QSize(kLinkSampleWidth, kSymbolSample));
    table_->setMinimumWidth(560);
    // Row r edits type r+1. Every cell widget captures its type and row, so each handler changes
    // only its own model row and redraws only that row's sample.
    for (int r = 0; r < rows; ++r) {
        const int type = r + 1;
        auto* name = new QTableWidgetItem(FromModel(model.TypeName(type)));
        name->setFlags(Qt::ItemIsEnabled);
        table_->setItem(r, ColType, name);
        auto* colour = ColourCombo(table_, DrawnColours(model.Window()),
                                   model.Rows[static_cast<std::size_t>(type)].colour);
        // Combo index i is colour i+1. The row's shape sample is redrawn in the new colour.
        connect(colour, &QComboBox::currentIndexChanged, this, [this, type, r](int i) {
            model_.SetColour(type, i + 1);
            Refresh(r);
        });
        table_->setCellWidget(r, ColColour, colour);
        auto* shape = new QPushButton(table_);
        shape->setIconSize(QSize(kLinkSampleWidth, kSymbolSample));
        // The chooser opens with the row's current colour and shape. Cancel leaves the shape
        // unchanged.
        connect(shape, &QPushButton::clicked, this, [this, type, r, nodes] {
            const auto& row = model_.Rows[static_cast<std::size_t>(type)];
            TShapeChooserDB d(this, sampler_, nodes, row.colour, row.shape);
            if (d.exec() != QDialog::Accepted) return;
            model_.SetShape(type, d.Code());
            Refresh(r);
        });
        table_->setCellWidget(r, ColShape, shape);
        auto* bitmap = new QPushButton(tr("..."), table_);
        connect(bitmap, &QPushButton::clicked, this, [this, type, r, nodes] {
            const auto& row = model_.Rows[static_cast<std::size_t>(type)];
            // The viewer opens on the row's bitmap, or on bitmap 1 when the shape is built in. The
            // chosen number is stored as a shape code past the built-ins.
            TBitmapViewerDB d(this, sampler_, nodes, row.colour, std::max(1, BitmapOfCode(row.shape)));
            if (d.exec() != QDialog::Accepted) return;
            model_.SetShape(type, d.Number() + kBuiltInShapes);
            Refresh(r);
        });
        table_->setCellWidget(r, ColBitmap, bitmap);
        auto* legend = new QCheckBox(table_);
        legend->setChecked(model.Rows[static_cast<std::size_t>(type)].legend);
        // The legend flag is written straight into the row and needs no redraw, because the sample
        // does not show it.
        connect(legend, &QCheckBox::toggled, this,
                [this, type](bool on) { model_.Rows[static_cast<std::size_t>(type)].legend = on; });
        table_->setCellWidget(r, ColLegend, legend);
        if (nodes) {
            auto* pie = new QPushButton(tr("Pie..."), table_);
            connect(pie, &QPushButton::clicked, this, [this, type] { Pie(type); });
            table_->setCellWidget(r, ColExtra, pie);
        } else {
            auto* arrow = new QCheckBox(table_);
            arrow->setChecked(model.Rows[static_cast<std::size_t>(type)].arrow);
            // The arrow flag changes the link sample, so the row is redrawn.
            connect(arrow, &QCheckBox::toggled, this, [this, type, r](bool on) {
                model_.Rows[static_cast<std::size_t>(type)].arrow = on;
                Refresh(r);
            });
            table_->setCellWidget(r, ColExtra, arrow);
        }
        // Rows are 8 pixels taller than a sample so the icon fits inside the cell widgets.
        table_->setRowHeight(r, kSymbolSample + 8);
        Refresh(r);
        if (model.TypeCount() == 0) table_->setRowHidden(r, true);
    }
    table_->resizeColumnsToContents();
    layout->addWidget(table_);
    layout->addWidget(OkCancel(this));
}

// Redraws one row's shape button from the model; row 0 is type 1. Custom shapes also show their
// bitmap number as text, while built-in shapes show only the sample. A row without a shape button
// is skipped.
void TEntityStylesDB::Refresh(int row) {
    const int type = row + 1;
    const auto& r = model_.Rows[static_cast<std::size_t>(type)];
    auto* shape = qobject_cast<QPushButton*>(table_->cellWidget(row, ColShape));
    if (!shape) return;
    shape->setIcon(model_.Nodes() ? SymbolIcon(sampler_, r.colour, r.shape)
                                  : LinkIcon(sampler_, r.colour, r.shape, r.arrow));
    shape->setText(r.shape > kBuiltInShapes ? tr("Custom %1").arg(BitmapOfCode(r.shape)) : QString());
}

// Modal pie editor for one node type. For each slice 1..kPieSlots it offers an attribute combo and
// a colour combo, plus a size box. Nothing is written until OK; then slices, pie colours and size
// are stored and the row is redrawn.
void TEntityStylesDB::Pie(int type) {
    QDialog d(this);
    d.setWindowTitle(tr("Pie"));
    auto* layout = new QHBoxLayout(&d);
    auto* slices = new QGroupBox(tr("Attributes for Slices"), &d);
    auto* slicesLayout = new QFormLayout(slices);
    auto* colours = new QGroupBox(tr("Pie Colors for Network"), &d);
    auto* coloursLayout = new QFormLayout(colours);
    const auto choices = model_.SliceChoices(type);
    auto& row = model_.Rows[static_cast<std::size_t>(type)];
    // Both arrays are indexed from 1 like the model's slices, so entry 0 stays null.
    std::array<QComboBox*, 11> attributeBoxes{}, colourBoxes{};
    for (int k = 1; k <= kPieSlots; ++k) {
        auto* a = new QComboBox(slices);
        // Each item carries its attribute number as data, so findData locates the stored number
        // and currentData reads the choice back.
        for (const auto& [number, name] : choices)
            a->addItem(FromModel(name), number);
        // A stored number that is not among the choices shows the first entry.
        a->setCurrentIndex(std::max(0, a->findData(int(row.pielist[static_cast<std::size_t>(k)]))));
        slicesLayout->addRow(QString::number(k), a);
        attributeBoxes[static_cast<std::size_t>(k)] = a;
        auto* c = new QComboBox(colours);
        // Combo index p is pie colour p, from 0 to 15. Stored values outside that range are
        // clamped for display only.
        for (int p = 0; p < 16; ++p)
            c->addItem(SwatchIcon(kPiePalette[static_cast<std::size_t>(p)]), QString::number(p));
        c->setCurrentIndex(std::clamp(model_.PieColors[static_cast<std::size_t>(k)], 0, 15));
        coloursLayout->addRow(QString::number(k), c);
        colourBoxes[static_cast<std::size_t>(k)] = c;
    }
    layout->addWidget(slices);
    auto* right = new QVBoxLayout;
    right->addWidget(colours);
    auto* sizeRow = new QFormLayout;
    auto* size = new QSpinBox(&d);
    // The pie's size is the row's shape value, limited to 1..kLastShapeCode, and it is stored back
    // through SetShape.
    size->setRange(1, kLastShapeCode);
    size->setValue(row.shape);
    sizeRow->addRow(tr("Size:"), size);
    right->addLayout(sizeRow);
    right->addWidget(OkCancel(&d));
    layout->addLayout(right);
    if (d.exec() != QDialog::Accepted) return;
    for (int k = 1; k <= kPieSlots; ++k) {
        row.pielist[static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(attributeBoxes[static_cast<std::size_t>(k)]->currentData().toInt());
        model_.PieColors[static_cast<std::size_t>(k)] =
            colourBoxes[static_cast<std::size_t>(k)]->currentIndex();
    }
    model_.SetShape(type, size->value());
    // A type's table row is type-1.
    Refresh(type - 1);
}

void TEntityStylesDB::accept() {
    model_.Ok();
    QDialog::accept();
}

// --- Polygon Styles --------------------------------------------------------------------------------

TPolygonStylesDB::TPolygonStylesDB(QWidget* parent, TPolygonStylesModel& model, TStyleSampler& sampler,
                                   const TBitmapLibrary* bitmaps)
    : QDialog(parent), model_(model), sampler_(sampler) {
    setWindowTitle(tr("Polygon Styles"));
    // Both colour buttons prompt through this hook, which defaults to the standard colour dialog.
    askColour = [this](ColorValue c) { return AskColourWithDialog(this, c); };
    auto* layout = new QHBoxLayout(this);
    styles_ = new QListWidget(this);
    styles_->setIconSize(QSize(kPolygonSampleWidth, kSymbolSample));
    // The list shows styles 0..kUserPolygonStyles-1, and list row i edits Styles[i].
    for (int i = 0; i < kUserPolygonStyles; ++i)
        styles_->addItem(QString::number(i));
    layout->addWidget(styles_);
    auto* right = new QVBoxLayout;
    fillColour_ = new QPushButton(tr("&Fill Color"), this);
    borderColour_ = new QPushButton(tr("&Border Color"), this);
    right->addWidget(fillColour_);
    right->addWidget(borderColour_);
    auto* form = new QFormLayout;
    fill_ = new QComboBox(this);
    fill_->setIconSize(QSize(kPolygonSampleWidth, kSymbolSample));
    border_ = new QComboBox(this);
    border_->setIconSize(QSize(kPolygonSampleWidth, kSymbolSample));
    // Every pattern and pen as a sample in a neutral style: black pen, grey fill.
    TPolygonStyle base;
    base.pencolor = 0x000000;
    base.brushcolor = 0x808080;
    // Fill entries carry their fill number as data, 0..8 for the named patterns, so Select can
    // find a style's fill with findData.
    for (int p = 0; p <= 8; ++p) {
        TPolygonStyle s = base;
        SetPolygonFill(s, p);
        fill_->addItem(PolygonIcon(sampler, s),
                       QString::fromLatin1(kFillPatternNames[static_cast<std::size_t>(p)]), p);
    }
    // Bitmap patterns follow, but only those the library has a fill for. They are stored as n+10
    // so they cannot collide with the named patterns. Without a library, none are listed.
    for (int n = 1; bitmaps && n <= TBitmapLibrary::Count; ++n) {
        if (!bitmaps->Fill(n)) continue;
        TPolygonStyle s = base;
        SetPolygonFill(s, n + 10);
        fill_->addItem(PolygonIcon(sampler, s), tr("Pattern %1").arg(n), n + 10);
    }
    // Every border sample uses fill 0, so the samples differ only in their outline.
    for (int p = 0; p <= 10; ++p) {
        TPolygonStyle s = base;
        SetPolygonFill(s, 0);
        SetPolygonOutline(s, p);
        border_->addItem(PolygonIcon(sampler, s),
                         QString::fromLatin1(kBorderLineNames[static_cast<std::size_t>(p)]), p);
    }
    form->addRow(tr("Fill &Pattern"), fill_);
    form->addRow(tr("Border &Line"), border_);
    right->addLayout(form);
    right->addStretch();
    right->addWidget(OkCancel(this));
    layout->addLayout(right);

    connect(styles_, &QListWidget::currentRowChanged, this, &TPolygonStylesDB::Select);
    connect(fill_, &QComboBox::currentIndexChanged, this, [this] {
        // loading_ is set while Select fills the combos, so those programmatic index changes are
        // not written back to the model.
        if (loading_ || styles_->currentRow() < 0) return;
        model_.SetFill(styles_->currentRow(), fill_->currentData().toInt());
        RefreshSamples();
    });
    connect(border_, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_ || styles_->currentRow() < 0) return;
        model_.SetBorder(styles_->currentRow(), border_->currentData().toInt());
        RefreshSamples();
    });
    // Shared by both colour buttons. It reads the style's fill or border colour, prompts for a new
    // one, and stores the answer only when the prompt returns a value.
    auto colour = [this](bool fill) {
        const int s = styles_->currentRow();
        if (s < 0) return;
        const TPolygonStyle& st = model_.Styles[static_cast<std::size_t>(s)];
        const auto c = askColour(fill ? st.brushcolor : st.pencolor);
        if (!c) return;
        fill ? model_.SetFillColour(s, *c) : model_.SetBorderColour(s, *c);
        RefreshSamples();
    };
    connect(fillColour_, &QPushButton::clicked, this, [colour] { colour(true); });
    connect(borderColour_, &QPushButton::clicked, this, [colour] { colour(false); });
    // Samples are drawn while no row is current, so RefreshSamples' call to Select returns at
    // once. setCurrentRow then triggers Select for style 0.
    RefreshSamples();
    styles_->setCurrentRow(0);
}

// Loads one style into the editors. A fill or border with no matching entry shows the first entry
// without changing the model.
void TPolygonStylesDB::Select(int style) {
    if (style < 0) return;
    loading_ = true;
    const TPolygonStyle& s = model_.Styles[static_cast<std::size_t>(style)];
    fill_->setCurrentIndex(std::max(0, fill_->findData(TPolygonStylesModel::FillPosition(s))));
    border_->setCurrentIndex(std::max(0, border_->findData(TPolygonStylesModel::BorderPosition(s))));
    fillColour_->setIcon(SwatchIcon(s.brushcolor));
    borderColour_->setIcon(SwatchIcon(s.pencolor));
    loading_ = false;
}

// Redraws every style sample after any change, then reloads the editors so their swatches and
// selections match the model.
void TPolygonStylesDB::RefreshSamples() {
    for (int i = 0; i < kUserPolygonStyles; ++i)
        styles_->item(i)->setIcon(PolygonIcon(sampler_, model_.Styles[static_cast<std::size_t>(i)]));
    Select(styles_->currentRow());
}

void TPolygonStylesDB::accept() {
    model_.Ok();
    QDialog::accept();
}

// --- Node Polygons ---------------------------------------------------------------------------------

TNodePolygonsDB::TNodePolygonsDB(QWidget* parent, TNodePolygonsModel& model, TStyleSampler& sampler,
                                 const std::array<TPolygonStyle, kPolygonStyles>& styles)
    : QDialog(parent), model_(model) {
    setWindowTitle(tr("Node Polygons"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    std::vector<QIcon> icons;
    // The style icons are drawn once and shared by every row's combo; combo index i is style i.
    for (int i = 0; i < kUserPolygonStyles; ++i)
        icons.push_back(PolygonIcon(sampler, styles[static_cast<std::size_t>(i)]));
    for (int r = 0; r < model.RowCount(); ++r) {
        const int type = r + 1;
        grid->addWidget(new QLabel(FromModel(model.TypeName(type)), this), r, 0);
        auto* box = new QComboBox(this);
        box->setIconSize(QSize(kPolygonSampleWidth, kSymbolSample));
        for (int i = 0; i < kUserPolygonStyles; ++i)
            box->addItem(icons[static_cast<std::size_t>(i)], QString::number(i));
        // The index read is min(type, 10), so every type from 10 up shows the entry at index 10.
        box->setCurrentIndex(model.Styles[static_cast<std::size_t>(std::min(type, 10))]);
        grid->addWidget(box, r, 1);
        rows_.push_back(box);
    }
    layout->addLayout(grid);
    layout->addWidget(OkCancel(this));
}

void TNodePolygonsDB::accept() {
    // Row r is stored in Styles[r+1]. Rows that would fall past the end of the array are not
    // stored.
    for (std::size_t r = 0; r < rows_.size() && r + 1 < model_.Styles.size(); ++r)
        model_.Styles[r + 1] = rows_[r]->currentIndex();
    model_.Ok();
    QDialog::accept();
}

// --- Color Palettes --------------------------------------------------------------------------------

TColorPalettesDB::TColorPalettesDB(QWidget* parent, TColorPalettesModel& model)
    : QDialog(parent), model_(model) {
    setWindowTitle(tr("Color Palettes"));
    askColour = [this](ColorValue c) { return AskColourWithDialog(this, c); };
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Colour i sits at grid row (i-1)/4, column (i-1)%4, four to a row; for example, colour 6 is
    // at row 1, column 1.
    for (int i = 1; i <= kUserColours; ++i) {
        auto* b = new QPushButton(QString::number(i), this);
        b->setIconSize(QSize(24, 24));
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (const auto c = askColour(model_.Colours[static_cast<std::size_t>(i)])) {
                model_.SetColour(i, *c);
                Refresh();
            }
        });
        grid->addWidget(b, (i - 1) / 4, (i - 1) % 4);
        boxes_[static_cast<std::size_t>(i)] = b;
    }
    layout->addLayout(grid);
    // In a Qt button text, a doubled ampersand shows one literal ampersand instead of marking a
    // mnemonic.
    use_ = new QCheckBox(tr("Use for Links && Nodes"), this);
    use_->setChecked(model.UseForLinksAndNodes);
    layout->addWidget(use_);
    auto* form = new QFormLayout;
    schemes_ = new QComboBox(this);
    // The blank entry 0 shifts scheme k to combo index k+1. activated fires only on user choice,
    // so choosing the same scheme again reapplies it, while the blank entry does nothing.
    schemes_->addItem(QString());
    for (const TColorScheme& s : kColorSchemes)
        schemes_->addItem(QString::fromLatin1(s.name));
    connect(schemes_, &QComboBox::activated, this, [this](int i) {
        if (i < 1) return;
        model_.ApplyScheme(i - 1);
        Refresh();
    });
    form->addRow(tr("Color Schemes"), schemes_);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
    Refresh();
}

// Redraws all swatches, since a scheme changes every colour at once.
void TColorPalettesDB::Refresh() {
    for (int i = 1; i <= kUserColours; ++i)
        boxes_[static_cast<std::size_t>(i)]->setIcon(
            SwatchIcon(model_.Colours[static_cast<std::size_t>(i)], 24));
}

void TColorPalettesDB::accept() {
    // The check box is read only here; the colours themselves were already set in the model.
    model_.UseForLinksAndNodes = use_->isChecked();
    model_.Ok();
    QDialog::accept();
}

// --- Backgrounds -----------------------------------------------------------------------------------

namespace {
const QString kRed = QStringLiteral("color: red");
constexpr const char* kFieldLabels[] = {"Left, X:", "Top, Y:", "X Scale:", "Y Scale:"};

// The clipboard's metafile, when it holds one.
std::vector<std::uint8_t> ClipboardMetafileBytes() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return {};
    // Returns the data of the first format whose name contains "emf" or "Enhanced Metafile", in
    // any case. An empty vector means no metafile was found.
    for (const QString& format : data->formats())
        if (format.contains(QStringLiteral("emf"), Qt::CaseInsensitive) ||
            format.contains(QStringLiteral("Enhanced Metafile"), Qt::CaseInsensitive)) {
            const QByteArray bytes = data->data(format);
            return {bytes.begin(), bytes.end()};
        }
    return {};
}
} // namespace

TBackgroundsDB::TBackgroundsDB(QWidget* parent, TBackgroundsModel& model, MessageHost& host)
    : QDialog(parent), model_(model), host_(host) {
    setWindowTitle(FromModel(model.Caption()));
    // The default file prompt uses the model's title and filter. An empty result means Cancel.
    askFile = [this] {
        return QFileDialog::getOpenFileName(this, FromModel(model_.OpenTitle()), QString(),
                                            FromModel(model_.OpenFilter()));
    };
    // Only in metafile mode does the model get a way to read the clipboard.
    if (model.Metafiles()) model.ClipboardMetafile = ClipboardMetafileBytes;
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    // One tab per background: tab index i-1 shows slot i, with a name field and FieldCount
    // coordinate fields.
    for (int i = 1; i <= kBackgrounds; ++i) {
        auto* page = new QWidget(tabs_);
        auto* form = new QFormLayout(page);
        auto* name = new QLineEdit(page);
        name->setMinimumWidth(320);
        // The dialog filters the name field's events so that a double click there acts as
        // Reference.
        name->installEventFilter(this);
        form->addRow(FromModel(model.NameLabel()), name);
        names_[static_cast<std::size_t>(i)] = name;
        for (int f = 0; f < TBackgroundsModel::FieldCount; ++f) {
            auto* e = new QLineEdit(page);
            form->addRow(QString::fromLatin1(kFieldLabels[f]), e);
            fields_[static_cast<std::size_t>(i)][static_cast<std::size_t>(f)] = e;
        }
        tabs_->addTab(page, FromModel(model.TabName(i)));
    }
    layout->addWidget(tabs_);
    auto* buttons = new QHBoxLayout;
    auto* reference = new QPushButton(tr("R&eference"), this);
    reference->setToolTip(tr("Import by reference"));
    connect(reference, &QPushButton::clicked, this, &TBackgroundsDB::Reference);
    buttons->addWidget(reference);
    if (model.Metafiles()) {
        paste_ = new QPushButton(tr("&Paste"), this);
        paste_->setToolTip(tr("Reference to clipboard"));
        // Paste is enabled only if the clipboard held a metafile when the dialog opened; this is
        // not checked again later.
        paste_->setEnabled(!ClipboardMetafileBytes().empty());
        connect(paste_, &QPushButton::clicked, this, [this] {
            // Each action first collects the typed text, so the model works on what is on screen.
            // Refresh then shows the result, including the new slot order after Promote or Demote.
            Collect();
            model_.Paste(Current());
            Refresh();
        });
        buttons->addWidget(paste_);
    }
    auto* remove = new QPushButton(tr("&Remove"), this);
    connect(remove, &QPushButton::clicked, this, [this] {
        Collect();
        model_.Remove(Current());
        Refresh();
    });
    buttons->addWidget(remove);
    promote_ = new QPushButton(QStringLiteral("\u25B2"), this);
    promote_->setToolTip(tr("Promote"));
    demote_ = new QPushButton(QStringLiteral("\u25BC"), this);
    demote_->setToolTip(tr("Demote"));
    connect(promote_, &QPushButton::clicked, this, [this] {
        Collect();
        model_.Promote(Current());
        Refresh();
    });
    connect(demote_, &QPushButton::clicked, this, [this] {
        Collect();
        model_.Demote(Current());
        Refresh();
    });
    buttons->addWidget(promote_);
    buttons->addWidget(demote_);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(OkCancel(this));
    // A tab change updates which moves the model allows for the slot now shown.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        promote_->setEnabled(model_.CanPromote(Current()));
        demote_->setEnabled(model_.CanDemote(Current()));
    });
    Refresh();
    // The first tab is current at start, and Promote starts disabled; from then on, tab changes
    // set both buttons.
    promote_->setEnabled(false);
}

bool TBackgroundsDB::eventFilter(QObject* watched, QEvent* event) {
    // A double click on the name field is "Reference".
    if (event->type() == QEvent::MouseButtonDblClick &&
        std::find(names_.begin(), names_.end(), watched) != names_.end()) {
        // Reference acts on the current tab, which is the one whose name field was just
        // double-clicked.
        Reference();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int TBackgroundsDB::Current() const {
    // Tab index 0 is slot 1.
    return tabs_->currentIndex() + 1;
}

void TBackgroundsDB::Reference() {
    // Nothing changes when there is no file hook or the answer is empty. Otherwise, typed text is
    // collected first so it is not lost when Refresh rewrites the fields.
    const QString file = askFile ? askFile() : QString();
    if (file.isEmpty()) return;
    Collect();
    model_.Reference(Current(), ToModel(file));
    Refresh();
}

// The texts typed go into the model's copies (the name field is typed into as well).
void TBackgroundsDB::Collect() {
    // A slot's Changed flag is set only when its name text actually differs. Coordinate fields are
    // copied every time.
    for (int i = 1; i <= kBackgrounds; ++i) {
        auto& s = model_.Slot(i);
        const std::string name = ToModel(names_[static_cast<std::size_t>(i)]->text());
        if (name != s.Name) {
            s.Name = name;
            s.Changed = true;
        }
        for (int f = 0; f < TBackgroundsModel::FieldCount; ++f)
            s.Fields[static_cast<std::size_t>(f)] =
                ToModel(fields_[static_cast<std::size_t>(i)][static_cast<std::size_t>(f)]->text());
    }
}

// Shows each slot's name, fields and problem text, and marks in red whatever the model flagged.
// Any unsaved typing is overwritten, which is why the actions call Collect first.
void TBackgroundsDB::Refresh() {
    for (int i = 1; i <= kBackgrounds; ++i) {
        const auto& s = model_.Slot(i);
        QLineEdit* name = names_[static_cast<std::size_t>(i)];
        name->setText(FromModel(s.Name));
        name->setStyleSheet(s.NameRed ? kRed : QString());
        name->setToolTip(FromModel(s.Problem));
        for (int f = 0; f < TBackgroundsModel::FieldCount; ++f) {
            QLineEdit* e = fields_[static_cast<std::size_t>(i)][static_cast<std::size_t>(f)];
            e->setText(FromModel(s.Fields[static_cast<std::size_t>(f)]));
            e->setStyleSheet(s.FieldRed[static_cast<std::size_t>(f)] ? kRed : QString());
        }
    }
}

void TBackgroundsDB::accept() {
    Collect();
    // When Ok refuses, the dialog stays open, marks the flagged fields and shows the model's
    // refusal message.
    if (!model_.Ok()) {
        Refresh();
        host_.ShowMessage(model_.Refusal());
        return;
    }
    QDialog::accept();
}

// --- Underlay --------------------------------------------------------------------------------------

TUnderlayDB::TUnderlayDB(QWidget* parent, TUnderlayModel& model) : QDialog(parent), model_(model) {
    setWindowTitle(tr("Underlay Network"));
    auto* layout = new QVBoxLayout(this);
    choice_ = new QComboBox(this);
    choice_->setToolTip(tr("Use the Extents box to align networks."));
    for (const std::string& c : model.Choices())
        choice_->addItem(FromModel(c));
    // The combo index and the model's Selected value are used interchangeably in both directions.
    choice_->setCurrentIndex(model.Selected);
    choice_->setMinimumWidth(260);
    layout->addWidget(choice_);
    layout->addWidget(OkCancel(this));
}

void TUnderlayDB::accept() {
    model_.Selected = choice_->currentIndex();
    model_.Ok();
    QDialog::accept();
}

// --- Commands --------------------------------------------------------------------------------------

bool RunShapes(QWidget* parent, TSketchPadWindow& window) {
    TShapesModel model(window);
    TShapesDB d(parent, model);
    return d.exec() == QDialog::Accepted;
}

bool RunEntityStyles(QWidget* parent, TSketchPadWindow& window, bool nodes, const TBitmapLibrary* bitmaps) {
    TEntityStylesModel model(window, nodes);
    // The sampler draws with the window's settings and the optional bitmap library.
    TStyleSampler sampler(window, bitmaps);
    TEntityStylesDB d(parent, model, sampler);
    return d.exec() == QDialog::Accepted;
}

bool RunPolygonStyles(QWidget* parent, TSketchPadWindow& window, const TBitmapLibrary* bitmaps) {
    TPolygonStylesModel model(window);
    TStyleSampler sampler(window, bitmaps);
    TPolygonStylesDB d(parent, model, sampler, bitmaps);
    return d.exec() == QDialog::Accepted;
}

bool RunNodePolygons(QWidget* parent, TSketchPadWindow& window, const TBitmapLibrary* bitmaps) {
    TNodePolygonsModel model(window);
    TStyleSampler sampler(window, bitmaps);
    // Node polygon samples are drawn from the window's current polygon styles.
    TNodePolygonsDB d(parent, model, sampler, window.Settings.polygonstyles);
    return d.exec() == QDialog::Accepted;
}

bool RunColorPalettes(QWidget* parent, TSketchPadWindow& window) {
    TColorPalettesModel model(window);
    TColorPalettesDB d(parent, model);
    return d.exec() == QDialog::Accepted;
}

bool RunBackgrounds(QWidget* parent, TSketchPadWindow& window, bool metafiles, MessageHost& host) {
    // FrameVisible is called with false before the model is built.
    FrameVisible(window, false);
    TBackgroundsModel model(window, metafiles);
    TBackgroundsDB d(parent, model, host);
    return d.exec() == QDialog::Accepted;
}

bool RunUnderlay(QWidget* parent, TSketchPadWindow& window, const TWindowRegistry& windows) {
    TUnderlayModel model(window, windows);
    TUnderlayDB d(parent, model);
    return d.exec() == QDialog::Accepted;
}

} // namespace zr::gui
