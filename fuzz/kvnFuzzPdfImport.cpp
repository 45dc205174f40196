// Bytes read as a PDF file through the page import into an empty drawing: a
// refused file says why and leaves the drawing empty; an imported one leaves
// as many entities as the report counts.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdPdfImport.h"

#include "OdDbBlockTableRecord.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

namespace
{
int entities(OdDbDatabase* pDb)
{
  OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
  int n = 0;
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    ++n;
  return n;
}

QByteArray page(bool clipped)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QSizeF(120, 80), QPageSize::Point));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setResolution(72);
  QPainter p(&writer);
  if (clipped)
    p.setClipRect(QRectF(0, 0, 60, 80));
  p.setPen(QPen(Qt::blue, 1.5));
  p.drawLine(QPointF(5, 5), QPointF(100, 5));
  QPainterPath curve;
  curve.moveTo(5, 40);
  curve.cubicTo(20, 20, 50, 60, 100, 40);
  p.drawPath(curve);
  p.fillRect(QRectF(70, 50, 20, 20), Qt::darkGreen);
  p.end();
  return bytes;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPdfImportSeeds()
{
  kvnFuzzPlatform();
  return {{QStringLiteral("page.pdf"), page(false)}, {QStringLiteral("clipped.pdf"), page(true)}};
}

int kvnFuzzPdfImport(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdPdfImportOptions o;
  o.combineTextObjects = (size % 2) == 0;
  OdPdfImportReport report;
  const bool imported =
    odPdfImportData(pDb, QByteArray(reinterpret_cast<const char*>(data), int(size)), o, report);
  const int made = entities(pDb);
  if (!imported && (made != 0 || report.error.isEmpty()))
    kvnFuzzFail("a refused PDF changed the drawing or gave no reason");
  if (imported && made != report.polylines + report.splines + report.hatches + report.solids + report.texts)
    kvnFuzzFail("the drawing holds other entities than the report counts");
  return 0;
}
