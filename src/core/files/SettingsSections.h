#pragma once
// The settings sections of the network file, between the schemas and the elements,
// and the widths section shared with widths files (.wdt). Each section is a fixed
// sequence of lines without lengths; the reader reads the same sequence back. See
// SettingsSections.cpp for the layout of each, version by version.

#include "files/TextFile.h"
#include "files/WindowSettings.h"
#include "model/ModelWindow.h"
#include "schema/EntityClasses.h"

#include <functional>
#include <string>

namespace zr {

// Read status codes of the network file.
// fsCreateError: the file could not be created at all (nothing was written).
enum FileStatus : int { fsOk = 0, fsReadError = 1, fsWriteError = 2, fsCreateError = 3, fsMemory = 30 };

// Asked, when given, for every named background picture while reading; answers whether
// it could be loaded. A picture that cannot be loaded loses its name and placement.
// Without one every picture entry is kept as it was read (a conversion keeps them all;
// the display skips a picture it cannot load). Relative names are resolved against the
// folder of the network file before the loader sees them.
using BackgroundLoader = std::function<bool(bool isMetafile, int slot, const std::string& name)>;

void WriteLabelSettings(TTextWriter& w, const TLabelSettings& s, int v);
int ReadLabelSettings(TTextReader& r, TLabelSettings& s, int v);

// The widths section for version v: 10 intervals below version 6, else 40; the legend
// lines from version 7.
void WriteWidthsSection(TTextWriter& w, const TWindowSettings& s, int v);
// Reading ends successfully at the end of the file right after the node criteria.
int ReadWidthsSection(TTextReader& r, TWindowSettings& s, int v);

void WriteDisplaySettings(TTextWriter& w, const TModelWindow& win, const TWindowSettings& s, int v);
int ReadDisplaySettings(TTextReader& r, TModelWindow& win, TWindowSettings& s, int v);

// Search criteria of the node and link schemas (the ranges live in the schema).
void WriteSearchCriteria(TTextWriter& w, const TEntityClass& nodes, const TEntityClass& links, int v);
int ReadSearchCriteria(TTextReader& r, TEntityClass& nodes, TEntityClass& links, int v);

void WriteLayers(TTextWriter& w, const TModelWindow& win, const TWindowSettings& s, int v);
int ReadLayers(TTextReader& r, TModelWindow& win, TWindowSettings& s, int v);

void WriteBackgrounds(TTextWriter& w, const TWindowSettings& s, int v);
int ReadBackgrounds(TTextReader& r, TWindowSettings& s, int v, const BackgroundLoader& load);

void WriteLongLat(TTextWriter& w, const TModelWindow& win, const TWindowSettings& s, int v);
int ReadLongLat(TTextReader& r, TModelWindow& win, TWindowSettings& s, int v);

void WriteDescription(TTextWriter& w, const descriptionrecord& d, int v);
int ReadDescription(TTextReader& r, descriptionrecord& d, int v);

void WriteExtractSettings(TTextWriter& w, const TWindowSettings& s, int v);
int ReadExtractSettings(TTextReader& r, TWindowSettings& s, int v);

// All settings sections for version v, in file order.
void WriteSettingsSections(TTextWriter& w, const TModelWindow& win, const TWindowSettings& s,
                           const TEntityClass& nodes, const TEntityClass& links, int v);
int ReadSettingsSections(TTextReader& r, TModelWindow& win, TWindowSettings& s, TEntityClass& nodes,
                         TEntityClass& links, int v, const BackgroundLoader& load);

// Widths files (.wdt): a header line, then the widths section. The current header
// announces forty intervals; the section follows as version 9 writes it, legend ticks
// included. The older header announces ten intervals and nothing after the drawing
// values.
inline constexpr const char* kWidthsFileHeader = "LINK WIDTHS/NODE CIRCLES 6";
inline constexpr const char* kOldWidthsFileHeader = "LINK WIDTHS/NODE CIRCLES";
std::string WidthsFileText(const TWindowSettings& s);
// Reads either form into the width record and the type legend ticks: fsOk, or
// fsReadError for a file that is not a valid widths file, which leaves them all as
// they were. A forty-interval file may end after the node criteria or after the
// drawing values (files of older programs); legend ticks that follow are read.
int ReadWidthsFileText(const std::string& text, TWindowSettings& s);

} // namespace zr
