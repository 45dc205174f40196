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
// json: auditErrors, auditFixes, recoverErrors, version, layers, linetypes,
// blocks (name: entities), entities (model space), counts, paperspace, classes,
// drawOrder (model space's handles as drawn), layouts (paper layout name: its entities' types);
// each entity with type, handle, layer, color, linetype, points and its kind's values.
using DxfCheck = OutsideCheck;
DxfCheck kvnDxfCheck(const QString& file);
// Several files in one run of the reader: each file's answer by its path as given.
QMap<QString, DxfCheck> kvnDxfCheckAll(const QStringList& files);
// The same read by ezdxf's recovering reader, which mends what real files
// of other writers get wrong (for those files; never for the program's own).
QMap<QString, DxfCheck> kvnDxfCheckRecovered(const QStringList& files);

// Writes ezdxf's small files, one per entity kind and version, into folder;
// json.made lists them (file, kind, version, binary).
DxfCheck kvnMakeDxfSamples(const QString& folder);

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
