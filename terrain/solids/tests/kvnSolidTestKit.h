#ifndef KVN_SOLID_TEST_KIT_H
#define KVN_SOLID_TEST_KIT_H

// What the tests of the solids share: a console that keeps its lines, the
// triangles and the box of a solid's meshes, and a fixture with the core
// loaded, the solid kinds registered, that console in service and a drawing
// in metres.
#include "kvnIOcSolid.h"
#include "../../builders/tests/kvnFiledBack.h"

#include "IkvnConsole.h"
#include "kvnDbVersion.h"
#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"
#include "OdPropServicesImpl.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdDbHostAppServices.h"
#include "OdDbTaggedFiler.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdRxObjectImpl.h"

#include <QStringList>

#include <initializer_list>
#include <vector>

// Each needle stands in the XML after the one before it.
inline void expectInOrder(const QString& xml, const QStringList& needles)
{
  int at = -1;
  for (const QString& needle : needles)
  {
    const int next = xml.indexOf(needle);
    EXPECT_GT(next, at) << needle.toStdString() << "\n" << xml.toStdString();
    at = next;
  }
}

// The names as the XML quotes them: "Height" as "\"Height\"".
inline QStringList quoted(std::initializer_list<const char*> names)
{
  QStringList out;
  for (const char* name : names)
    out << QStringLiteral("\"%1\"").arg(QString::fromLatin1(name));
  return out;
}

// A console that keeps every printed line.
class kvnLineConsole : public kvnFakeConsole
{
public:
  QStringList lines;
  void printLine(const OdString& text, int destination) override
  {
    kvnFakeConsole::printLine(text, destination);
    lines << text.toQString();
  }
  int linesStartingWith(const QString& head) const
  {
    int n = 0;
    for (const QString& line : lines)
      n += line.startsWith(head) ? 1 : 0;
    return n;
  }
  int containing(const QString& part) const { return lines.filter(part).size(); }
};

inline int solidTriangles(const kvnIOcSolid* s)
{
  int n = 0;
  for (int i = 0; i < s->meshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (s->meshManager().getMeshAt(i, mesh) && !mesh.isNull())
      n += int(mesh->getFaces().size());
  }
  return n;
}

inline OdGeExtents3d solidExtents(const kvnIOcSolid* s)
{
  OdGeExtents3d e;
  s->meshManager().getGeomExtents(e);
  return e;
}

// A solid kind's class registration.
struct kvnSolidKindClass
{
  void (*rxInit)();
  void (*rxUninit)();
};

// The placement as the legacy layout files it: the origin, then the axes.
inline void writeLegacyPlacement(OdDbDwgFiler* f, const OdGeMatrix3d& placement)
{
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  placement.getCoordSystem(o, x, y, z);
  f->wrPoint3d(o);
  f->wrVector3d(x);
  f->wrVector3d(y);
  f->wrVector3d(z);
}

// The texts of an IFC block after its version word: the GUID, then the name,
// description, object type and tag.
inline void writeIfcTexts(OdDbDwgFiler* f, const OdString& guid, std::initializer_list<const OdChar*> texts)
{
  f->wrString(guid);
  for (const OdChar* text : texts)
    f->wrString(OdString(text));
}

// Whether the object refuses the record, by its result or by an error.
inline bool readRefused(OdDbObject* object, OdDbDwgFiler* filer)
{
  try
  {
    return object->dwgInFields(filer) != eOk;
  }
  catch (const OdError&)
  {
    return true;
  }
}

// A new object read back from source's record written to the empty filer,
// the whole record taken.
template <class T>
void readThroughFiler(const T* source, OdDbTaggedFiler* filer, OdSmartPtr<T>& read)
{
  ASSERT_EQ(kvnFiledBack(source, filer, read), eOk);
  EXPECT_EQ(filer->bytesLeft(), 0u);
}

class kvnSolidModuleTest : public kvnModuleTest
{
protected:
  // The kinds are registered in order and unregistered the other way round;
  // the property services run beside them when asked.
  kvnSolidModuleTest(const OdString& commandGroup, std::vector<kvnSolidKindClass> kinds, bool propServices = false)
    : m_group(commandGroup), m_kinds(std::move(kinds)), m_propServices(propServices)
  {
  }

  void SetUp() override
  {
    startPlatform();
    if (m_propServices)
      registerPropServices();
    startEditor(m_group);
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    for (const kvnSolidKindClass& k : m_kinds)
      k.rxInit();
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb = newDrawing();
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb = nullptr;
    for (auto k = m_kinds.rbegin(); k != m_kinds.rend(); ++k)
      k->rxUninit();
    stopPlatform();
    if (m_propServices)
      unregisterPropServices();
  }

  // m_pDb: a stamped drawing in metres.
  virtual OdDbDatabasePtr newDrawing() { return drawing(OdDb::kUnitsMeters); }
  // A stamped drawing in the unit.
  OdDbDatabasePtr drawing(OdDb::UnitsValue units)
  {
    OdDbDatabasePtr pDb = m_services.createDatabase(true, OdDb::kMetric);
    pDb->setINSUNITS(units);
    stampKvnDbVersion(pDb);
    return pDb;
  }

  OdStaticRxObject<ExHostAppServices> m_services;
  kvnLineConsole m_console;
  OdDbDatabasePtr m_pDb;

private:
  OdString m_group;
  std::vector<kvnSolidKindClass> m_kinds;
  bool m_propServices;
};

#endif
