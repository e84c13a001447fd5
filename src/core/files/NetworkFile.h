#pragma once
// The network file: reading a whole network into a document and writing one out, in
// the current version (9) or an earlier one.

#include "files/SchemaSections.h"
#include "files/SettingsSections.h"
#include "files/TextFile.h"
#include "files/VersionCaps.h"
#include "files/WindowSettings.h"
#include "model/NetworkDocument.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zr {

// The header line of version v ("ZOZ 1.09" for 9), or "" for a version with none.
std::string VersionHeader(int v);

// Called between records with the bytes read so far and the total; returns false to
// stop the read (it then fails with a read error).
using ReadProgress = std::function<bool(std::size_t done, std::size_t total)>;

struct TReadOptions {
    // Add the file's nodes and links to the network instead of replacing it. The
    // window keeps its name, schemas, settings, templates and polygon search.
    bool append = false;
    // Append: asked once the file has been read whether its network-wide values and
    // strings replace the window's (the system attribute disposition); without an
    // answer the window keeps its own.
    std::function<bool()> useAppendedSystemValues;
    BackgroundLoader load;
    CivilTime today{2000, 1, 1};
    ReadProgress progress;
};

// Options for reading as of today's date (a date read without its year takes it).
TReadOptions ReadOptionsForToday();

struct TReadResult {
    int status = fsOk; // fsOk, fsReadError or fsMemory
    int version = 0;
    std::int32_t redundant = 0;   // links between two nodes already joined
    std::int32_t looped = 0;      // links from a node to itself
    std::int32_t missingEnds = 0; // links whose end node was not found
    bool stopped = false;         // the progress callback asked to stop
    TNode* PolygonSearchNode = nullptr;
    // What went wrong, for messages and the command line (empty on success).
    std::string detail;

    bool HasIllegalLinks() const { return redundant > 0 || looped > 0 || missingEnds > 0; }
};

// Reads network text into `doc`, and into the reading view `view` and its `settings`
// (open: extents, display state, templates), or adds its nodes and links to them
// (append: the view's extents grow to take in what was added).
TReadResult ReadNetworkText(std::string text, TNetworkDocument& doc, TModelWindow& view,
                            TWindowSettings& settings, const TReadOptions& options);
TReadResult ReadNetworkFile(const std::string& path, TNetworkDocument& doc, TModelWindow& view,
                            TWindowSettings& settings, const TReadOptions& options);

struct TWriteResult {
    int status = fsOk;  // fsOk or fsWriteError
    int realErrors = 0; // reals that could not be written and became 0.0
    // An earlier version could not hold everything: reading the file back would not
    // give the network and settings that were saved.
    bool dataDropped = false;
};

// The whole file for version v, with the settings and templates of `view`. Node
// serials become 1..N in file order (in memory too).
std::string NetworkText(TNetworkDocument& doc, const TModelWindow& view, const TWindowSettings& settings,
                        const TNode* polygonSearchNode, int v, int* realErrors = nullptr);
// The sections before the elements (network-wide attributes, schemas, settings) as
// version v writes them, and their reading into a document, view and settings as a
// read of the whole file reads them (fsOk or the error).
std::string SettingsText(const TNetworkDocument& doc, const TModelWindow& view, const TWindowSettings& s,
                         int v);
int ReadSettingsText(std::string text, TNetworkDocument& doc, TModelWindow& view, TWindowSettings& s, int v,
                     const TReadOptions& options);
// Whether the elements section of version v, read back, would give a network that the
// current version writes differently (an element, value, format, template, the
// extents or the polygon search lost or changed), decided from what the version
// holds without writing it. `fresh` and `freshSettings` are a new window's view and
// settings after reading only the sections before the elements of the same file.
// Renumbers serials as writing does. Nullopt when only reading the file back can
// tell (the network's cells are laid out unlike a read's, so the order could change).
std::optional<bool> ElementsLoseData(TNetworkDocument& doc, const TModelWindow& view,
                                     const TWindowSettings& s, const TNode* search, int v,
                                     const TModelWindow& fresh, const TWindowSettings& freshSettings);
// Writes atomically: the old file stays when anything fails.
TWriteResult WriteNetworkFile(const std::string& path, TNetworkDocument& doc, const TModelWindow& view,
                              const TWindowSettings& settings, const TNode* polygonSearchNode, int v);

} // namespace zr
