// Bytes read as a CSV point table with the comma and with ';'. A refused file
// holds no rows and says why; a read one has rows, a spline through them when
// two or more points remain, and a B-spline or a reason.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnCSVPointsImport.h"

#include <cmath>

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXSpline>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzCsvPointsSeeds()
{
  return {{QStringLiteral("millimetres.csv"), "\"X:mm\",\"Y:mm\",\"Z:mm\"\n\"1500\",\"2500\",\"0\"\n\"3000\",\"10\",\"5\"\n"},
          {QStringLiteral("feet.csv"), "X:ft;Y:ft;Z:ft;Yaw:deg\r\n10,5;0;1;45\r\n11;2,5;1;90\r\n10,5;0;1;0\r\n"},
          {QStringLiteral("bare.csv"), "x,y,z,Label\n0,0,0,\"a, b\"\n1,0,0,c\nq,1,1,d\n"}};
}

int kvnFuzzCsvPoints(const uint8_t* data, size_t size)
{
  SetUp::start();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const QString path = kvnFuzzWrite(QStringLiteral("points.csv"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  for (char separator : {',', ';'})
  {
    kvnCSVPointsImport csv(path, separator);
    const bool read = csv.WICFileImport(pDb);
    if (read != (csv.nbRows() > 0))
      kvnFuzzFail("the import answered true without rows, or false with rows");
    if (!read && csv.lastError().isEmpty())
      kvnFuzzFail("a refused file without a reason");
    for (int i = 0; i < csv.nbRows(); ++i)
    {
      SCSVRowData row;
      if (!csv.getRowAt(i, row) || !std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z))
        kvnFuzzFail("a row that is not finite");
    }
    OdSmartPtr<kvnDbXSpline> spline = csv.createXSplineFromPoints(0.0, false);
    if (csv.nbRows() >= 2 && spline.isNull())
      kvnFuzzFail("no spline through two or more points");
    opencascade::handle<Geom_BSplineCurve> curve = csv.CreateBSplineFromPointsArray(true);
    if (curve.IsNull() && csv.lastError().isEmpty())
      kvnFuzzFail("no B-spline and no reason");
  }
  return 0;
}
