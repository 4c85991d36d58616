// libFuzzer target: an input is the text of a registry value that holds a grid's column layout.
// A text that reads as a layout is applied to the columns of both result grids by field name,
// and the layout then written must read back. Anything else than a refusal or a sound layout
// (a crash, a sanitizer report, an exception, a written layout that does not read) is a finding.

#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dbgrid/tgpcolumn.h"
#include "tables/gridcolumns.h"

#include <QApplication>
#include <cstdlib>

namespace {

struct Grids
{
    TgpColumns adhesion;
    TgpColumns pullOff;
};

const Grids &grids()
{
    static const Grids *made = [] {
        auto *g = new Grids;
        TDBGridPro grid;
        SetupAdhesionGrid(grid);
        g->adhesion.CopyLayoutAsNew(grid.Columns());
        SetupPullOffGrid(grid);
        g->pullOff.CopyLayoutAsNew(grid.Columns());
        return g;
    }();
    return *made;
}

void applyTo(const TgpColumns &pristine, const TgpColumns &saved)
{
    TgpColumns columns;
    columns.CopyLayoutAsNew(pristine);
    columns.CopyLayoutByFieldName(saved);
    TgpColumns again;
    if (!again.FromText(columns.ToText()))
        std::abort(); // the program could not read the layout it has just written
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    grids();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TgpColumns saved;
    if (!saved.FromText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    applyTo(grids().adhesion, saved);
    applyTo(grids().pullOff, saved);
    return 0;
}
