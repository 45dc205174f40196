#ifndef KVN_DXF_CHECK_H
#define KVN_DXF_CHECK_H

// The outside DXF readers of the tests, installed by scripts/install-deps:
// ezdxf (tools/dxfcheck/check.py under Debian's python3) and LibreCAD's
// dxf2pdf with poppler's pdftoppm.
#include "kvnOutsideCheck.h"

#include <QImage>
#include <QMap>

namespace kvn
{
namespace testing
{
// json: auditErrors, auditFixes, recoverErrors, version, paperLimits ($PLIMMIN and $PLIMMAX where given), extents,
// visualStyles (description: type), dimensionStyles (name: DIMDEC),
// layers, linetypes, blocks (name: entities), entities (model space), counts, paperspace, classes,
// drawOrder (model space's handles as drawn), layouts (paper layout name: its entities' types);
// each entity with type, handle, layer, color, linetype, points and its kind's values; an entity with proxy
// graphics also with proxyGraphics (the types of what they draw), proxyExtents (their box's corners) and
// proxyPieceExtents (the corners of each one's box, in drawing order).
using DxfCheck = OutsideCheck;
DxfCheck kvnDxfCheck(const QString& file);
// Several files in one run of the reader: each file's answer by its path as given.
QMap<QString, DxfCheck> kvnDxfCheckAll(const QStringList& files);
// The same read by ezdxf's recovering reader, which mends what real files
// of other writers get wrong (for those files; never for the program's own).
QMap<QString, DxfCheck> kvnDxfCheckRecovered(const QStringList& files);

// Each file's extents by its path: json.header ($EXTMIN and $EXTMAX) and
// json.drawn, ezdxf's box of the model space's entities (proxy graphics as
// they draw; empty without entities).
QMap<QString, DxfCheck> kvnDxfExtents(const QStringList& files);

// Every entity's attributes as ezdxf reads them in an original and its copy
// (tools/dxfcheck/attributes.py): json.compared, json.equal, json.differing
// (each entity that differs: type, handle, place, keys, original, copy).
DxfCheck kvnDxfCompare(const QString& original, const QString& copy);

// Writes ezdxf's small files, one per entity kind and version, into folder;
// json.made lists them (file, kind, version, binary).
DxfCheck kvnMakeDxfSamples(const QString& folder);
// Writes one R2018 drawing in metres per drafting kind, with the settings
// other writers give (hatches of every pattern source, every dimension kind,
// a picture beside its file, an attribute), into folder; json.made lists them.
DxfCheck kvnMakeDxfKindSamples(const QString& folder);

// The faults an outside reader found: audit errors and what its recovering
// reader reported (empty when the file is clean).
QStringList kvnDxfFaults(const DxfCheck& check);

struct DxfPrint
{
  bool available = false;
  QString skipMessage;
  QString error;
  QImage page;  // the printed page, its longer side 585 pixels (A4 at 50 dpi), null when it failed
};
// LibreCAD prints the DXF, fitted to the page, to a PDF in workFolder; pdftoppm renders the page.
DxfPrint kvnLibreCadPrint(const QString& dxf, const QString& workFolder);
// The share of the page's pixels that are not white.
double kvnInkShare(const QImage& page);
// How two printed pages of one drawing differ (an original and its copy
// saved again): the share of each one's ink with no ink of the other near
// it, the box around each page's ink scaled to side cells (a cell inked
// where any of its pixels is), near meaning within two cells. Pages of
// other sizes and lines of other widths compare alike; a lost entity, a
// misplaced one or a hatch of another density do not. tools/dxfprint/compare.py
// measures the same outside the tests.
struct DxfPrintDifference
{
  double missing = 1.0;  // of the original's ink
  double extra = 1.0;    // of the copy's ink
};
DxfPrintDifference kvnPrintDifference(const QImage& original, const QImage& copy, int side = 146);
} // namespace testing
} // namespace kvn

// Fails the test, with the install line, when the outside reader is not installed.
#define KVN_DXF_CHECK_REQUIRED(check)                                                               \
  if ((check).available)                                                                            \
  {                                                                                                 \
  }                                                                                                 \
  else                                                                                              \
    GTEST_FAIL() << (check).skipMessage.toStdString()

#endif
