#ifndef OD_PROP_SERVICES_TEST_SUPPORT_H
#define OD_PROP_SERVICES_TEST_SUPPORT_H

// The services registered on a running platform, and the small drawing the
// description and edit tests use: a line, a circle, an arc, an ellipse, a
// hatch and a multileader, the line on a layer whose name holds "&" and an
// apostrophe.
#include "OdPropServicesImpl.h"

#include "IkvnAppProps.h"
#include "IkvnPropSystem.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline QString qs(const OdString& s) { return s.toQString(); }

// Application properties holding only the pattern folders.
class FakeAppProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  QString patternPaths;
  int reads = 0;

  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 5005; }
  bool isHidden(const OdString&) override { return false; }
  bool setValue(const OdString&, const OdVariant&, const OdString&) override { return false; }
  OdString stringValue(const OdString& key, const OdString& defaultValue) override
  {
    ++reads;
    return key == OD_T("Vars/proppatternpaths") ? OdString::fromQString(patternPaths) : defaultValue;
  }
  bool boolValue(const OdString&, bool d) override { return d; }
  OdInt32 intValue(const OdString&, OdInt32 d) override { return d; }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

// A property system whose palette shows a given selection.
class FakePropSystem : public QObject, public IkvnPropSystem
{
  Q_OBJECT
  Q_INTERFACES(IkvnPropSystem)

public:
  OdDbSelectionSetPtr selection;

  void refreshPalette(OdRxObject*) override {}
  OdDbSelectionSetPtr paletteSelection(int) override { return selection; }
  OdDbFullSubentPathArray currentSubentPart(OdRxObject*) override { return OdDbFullSubentPathArray(); }
  QString subentPathText(const OdDbFullSubentPath&) const override { return QString(); }
  QString objectKindName(const OdDbObjectId&, bool) const override { return QString(); }
  OdDbFullSubentPath hotGripPathOf(OdRxObject*) const override { return OdDbFullSubentPath(); }
  QString hotGripText(const OdDbFullSubentPath&) const override { return QString(); }
  IkvnValueConverterRegistry* valueConverters() override { return nullptr; }
};

// Installs a converter registry for one scope.
class InstalledConverters
{
public:
  explicit InstalledConverters(IkvnValueConverterRegistry* registry) { propServices()->setValueConverters(registry); }
  ~InstalledConverters() { propServices()->setValueConverters(nullptr); }
};

class PropServicesTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  OdPropServicesImpl& services() { return *propServices(); }
  // Builds the drawing of the description and edit tests.
  void makeDrawing();
  OdStringArray classNamesOf(const OdDbObjectId& id) const { return odPropClassNames(id); }

  OdDbRuntimeScope m_runtime;
  FakeAppProps m_props;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_line, m_circle, m_arc, m_ellipse, m_hatch, m_leader;
};

#endif
