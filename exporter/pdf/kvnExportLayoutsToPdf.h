#ifndef KVN_EXPORT_LAYOUTS_TO_PDF_H
#define KVN_EXPORT_LAYOUTS_TO_PDF_H

// What "exportlayoutstopdf" and "exporttesttable" decide: the layouts that
// become pages, each page's geometry and the rectangles of its placeholders,
// the settings keys, and the tree the pages' 3D views are written from.
#include "kvnPublishingPrc.h"

#include "OdDbDatabase.h"
#include "OdGePoint2d.h"
#include "OdGs.h"
#include "OdPdfPublishDocument.h"

#include <QByteArray>
#include <QString>

#include <functional>

class IkvnBimModule;

namespace kvn {
namespace pdf {

QString layoutsToPdfLastFolderKey();
// The sample document's key carries the IFC command's name, as it always did.
QString testTableLastFolderKey();

// The sample document's HTML table: three header rows (the first cell
// spanning three columns and rows), five body rows of twelve cells, every
// cell empty; 110 lines.
QByteArray sampleDocumentHtml();

// The paper layouts holding at least one entity that is not erased, in tab
// order; empty for a null drawing.
OdDbObjectIdArray collectPaperLayouts(OdDbDatabase* pDb);

// A length of the layout in page points: rnd(x * 72) for inches (code 0),
// rnd(x * 72 / 25.4) for millimetres (1), x for pixels (2); rnd rounds half up.
long toPagePoints(int units, double x);

// One layout's page: paper w x h with margins left and bottom, in the
// layout's paper unit code. An upright layout (w < h - 1e-10) is placed as
// plotted a quarter turn on its portrait media.
struct PublishedPage
{
  int units = 1;
  bool upright = false;
  double paperWidth = 0.0, paperHeight = 0.0;  // as setPaperSize takes them
  OdPdfPublish::Page::Orientation orientation = OdPdfPublish::Page::kLandscape;
  double mediaWidth = 0.0, mediaHeight = 0.0;
  OdGePoint2d frameCorner;  // the far corner of the frame, in drawing units
  long wp = 0, hp = 0, lp = 0, bp = 0;
  OdGsDCRect cadRect;
};
PublishedPage publishedPageOf(int units, double w, double h, double left, double bottom);

// The annotation rectangle of a placeholder at position of width x height
// (whole drawing units, then points). OdError(eInvalidInput) for pixels.
OdGsDCRect placeholderRectOf(const PublishedPage& page, const OdGePoint2d& position, double width, double height);

// The tree the pages are written from; tests set their own, an empty
// function restores buildPublishingTree.
typedef std::function<PublishingTree(OdDbDatabase*, IkvnBimModule&)> PublishingTreeBuilder;
void setPublishingTreeBuilder(const PublishingTreeBuilder& builder);
PublishingTree publishingTreeOf(OdDbDatabase* pDb, IkvnBimModule& module);

// The seven views of a placeholder's artwork, in order: external name, the
// viewing direction from the target and the up vector.
struct PublishedView
{
  const char* name;
  OdGeVector3d direction, up;
};
const std::vector<PublishedView>& publishedViews();

} // namespace pdf
} // namespace kvn

#endif
