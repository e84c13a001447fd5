// zorurad-cli info FILE, zorurad-cli schema FILE and zorurad-cli convert IN OUT [--version N].
#include "Cli.h"

#include "base/CodePage.h"
#include "base/Numbers.h"
#include "files/NetworkFile.h"
#include "schema/EntityClasses.h"
#include "schemaedit/SchemaDefinition.h"
#include "sketch/SketchPadWindow.h"

#include <ostream>

namespace zr::cli {

namespace {

// fsOk and fsMemory have their own texts; every other status reads as error 1.
const char* StatusText(int status) {
    switch (status) {
    case fsOk:
        return "ok";
    case fsMemory:
        return "error 30 (memory limits exceeded; the network was read in part)";
    default:
        return "error 1 (the file could not be read)";
    }
}

void PrintClass(std::ostream& out, const char* what, const TEntityClass& cls) {
    const int types = cls.DefinedTypes();
    out << what << " types: " << types << "\n";
    // Types and attributes are numbered from 1; an attribute slot that holds nothing is skipped.
    for (int t = 1; t <= types; ++t) {
        const TEntityType& et = cls.Type(t);
        out << "  " << t << " " << Cp1252ToUtf8(et.ename) << ": " << et.atcount << " attributes";
        for (int i = 1; i <= et.atcount; ++i) {
            const TAttrib* a = et.Att(i);
            if (!a) continue;
            out << (i == 1 ? " (" : ", ") << AttributeCode(i) << " " << Cp1252ToUtf8(a->atname) << " "
                << a->aformat;
        }
        // The closing parenthesis is printed only when the type has attributes.
        out << (et.atcount > 0 ? ")" : "") << "\n";
    }
}

} // namespace

int SchemaCommand(const std::vector<std::string>& args, CliIo& io) {
    if (args.size() != 1) {
        io.err << "usage: zorurad-cli schema FILE\n";
        return 2;
    }
    TSketchPadWindow window;
    const TReadResult r = window.OpenFile(args[0], ReadOptionsForToday());
    // Only an unreadable file fails; a partial read still prints the schema.
    if (r.status == fsReadError) {
        io.err << "zorurad-cli schema: " << args[0] << ": " << StatusText(r.status);
        if (!r.detail.empty()) io.err << ": " << r.detail;
        io.err << "\n";
        return 1;
    }
    io.out << Cp1252ToUtf8(SchemaReport(window));
    return 0;
}

int InfoCommand(const std::vector<std::string>& args, CliIo& io) {
    if (args.size() != 1) {
        io.err << "usage: zorurad-cli info FILE\n";
        return 2;
    }
    TSketchPadWindow window;
    TReadOptions options = ReadOptionsForToday();
    const TReadResult r = window.OpenFile(args[0], options);
    // The file name, version and read status are printed before the exit on a read error, so a
    // failed read still reports what was learned.
    io.out << "file: " << args[0] << "\n";
    if (r.version) io.out << "version: " << r.version << " (" << VersionHeader(r.version) << ")\n";
    io.out << "read: " << StatusText(r.status);
    if (!r.detail.empty()) io.out << ": " << r.detail;
    io.out << "\n";
    if (r.status == fsReadError) return 1;
    const TNetworkDocument& doc = window.Document();
    std::int32_t nodes = 0, shapePoints = 0, links = 0, polygons = 0;
    // Only drawn points count. Nodes and shape points are told apart by AsNode, and a link is
    // counted only at its A end so it is counted once. polygons counts nodes that have at least
    // one polygon.
    doc.Hash.ForEachPoint([&](const THashEntry&, const TNetworkPoint& p) {
        if (!p.IsDrawnN) return;
        if (const TNode* n = p.AsNode()) {
            ++nodes;
            if (n->PolygonCount() > 0) ++polygons;
            for (const TLink* l : n->LinkList)
                if (l->IsAEnd && l->LinkData && l->LinkData->IsDrawnL) ++links;
        } else {
            ++shapePoints;
        }
    });
    io.out << "nodes: " << nodes << "\nlinks: " << links << "\nshape points: " << shapePoints
           << "\npolygons: " << polygons << "\n";
    io.out << "illegal links: " << r.redundant << " redundant, " << r.looped << " looped, " << r.missingEnds
           << " with an end not found\n";
    const TWindowSettings& s = window.Settings;
    io.out << "extent: " << window.XMin << " " << window.YMin << " " << window.XMax << " " << window.YMax
           << "\n";
    (void)s;
    PrintClass(io.out, "node", doc.NodeDef);
    PrintClass(io.out, "link", doc.LinkDef);
    io.out << "network-wide attributes: " << doc.SystemDef.Type(1).atcount << "\n";
    // After a full report, a partial read (fsMemory) still returns 1.
    return r.status == fsOk ? 0 : 1;
}

int ConvertCommand(const std::vector<std::string>& args, CliIo& io) {
    std::vector<std::string> files;
    // Files are written in kCurrentVersion unless --version asks for 1 to 9.
    int version = kCurrentVersion;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--version" && i + 1 < args.size()) {
            const auto v = ParseInteger(args[++i]);
            if (!v || *v < 1 || *v > 9) {
                io.err << "zorurad-cli convert: --version takes 1 to 9\n";
                return 2;
            }
            version = static_cast<int>(*v);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) {
        io.err << "usage: zorurad-cli convert IN OUT [--version N]\n";
        return 2;
    }
    TSketchPadWindow window;
    TReadOptions options = ReadOptionsForToday();
    const TReadResult r = window.OpenFile(files[0], options);
    // Unlike info and schema, convert refuses a partial read, so nothing is written from an
    // incomplete network.
    if (r.status != fsOk) {
        io.err << "zorurad-cli convert: " << files[0] << ": " << StatusText(r.status)
               << (r.detail.empty() ? "" : ": ") << r.detail << "\n";
        return 1;
    }
    // Skipped illegal links are a warning only; the conversion goes on.
    if (r.HasIllegalLinks())
        io.err << "zorurad-cli convert: illegal links skipped: " << r.redundant << " redundant, " << r.looped
               << " looped, " << r.missingEnds << " with an end not found\n";
    const TWriteResult w = window.SaveFile(files[1], version);
    if (w.status != fsOk) {
        io.err << "zorurad-cli convert: cannot write " << files[1] << "\n";
        return 1;
    }
    // These warnings leave the exit code at 0.
    if (w.realErrors > 0) io.err << "zorurad-cli convert: " << w.realErrors << " real numbers written as 0\n";
    if (w.dataDropped)
        io.err << "zorurad-cli convert: version " << version
               << " cannot hold everything in this network; the file has less than the original\n";
    return 0;
}

} // namespace zr::cli
