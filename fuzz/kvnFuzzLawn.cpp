// The filed record of the lawn, as a drawing file holds it. The first byte
// says whether the drawing carries the format stamp (without it the reader
// of the older layout runs). A refused record must leave the lawn as it was;
// one that reads must write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdError.h"
#include "kvnDbLawn.h"
#include "kvnDbPolyShapeBase.h"
#include "kvnDbXSpline.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXSpline, kvnDbPolyShapeBase, kvnDbLawn>;

// What a refused read must not have touched.
struct Fields
{
  OdString name;
  double width = 0, length = 0, angle = 0;
  size_t labels = 0;
  bool operator==(const Fields& o) const
  {
    return name == o.name && width == o.width && length == o.length && angle == o.angle && labels == o.labels;
  }
};

Fields fieldsOf(const kvnDbLawn* lawn)
{
  return {lawn->getName(), lawn->getWidth(), lawn->getLength(), lawn->getAngle(), size_t(lawn->labels().size())};
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzLawnSeeds()
{
  SetUp::start();
  std::vector<std::pair<QString, QByteArray>> out;
  for (const bool stamped : {true, false})
  {
    OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    lawn->setDatabaseDefaults(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(lawn);
    lawn->setName(OD_T("Front"));
    lawn->setWidth(2.0);
    lawn->setLength(25.0);
    lawn->setAngle(0.3);
    kvnDbLawn::Label label;
    label.text = OD_T("A1");
    label.position = OdGePoint3d(1, 2, 0);
    lawn->labels().append(label);
    out.emplace_back(stamped ? QStringLiteral("lawn.bin") : QStringLiteral("lawn-old.bin"),
                     kvnFuzzStampedSeed(stamped, kvnFuzzRecordOf(lawn, pDb)));
  }
  return out;
}

int kvnFuzzLawn(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  const Fields before = fieldsOf(lawn);
  return kvnFuzzStampedRecordBody(data, size, lawn, "lawn", [&] {
    if (!(fieldsOf(lawn) == before))
      kvnFuzzFail("a refused lawn record left a half-read lawn");
  });
}
