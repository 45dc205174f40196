// The group-selection scope through the application properties service.
#include "kvnSelectOnPointTracker.h"

#include "IkvnAppProps.h"
#include "kvnTestApplication.h"

#include <QMap>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An in-memory property service that the scope under test reaches through the application's
// service registry. Only booleans are backed by data: setValue stores the value and logs its type
// name, and boolValue reads it back or returns the caller's default. The log in types also serves
// as a count of the writes.
class BoolAppProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  QMap<QString, bool> values;
  QStringList types;

  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 0; }
  bool isHidden(const OdString&) override { return false; }
  bool setValue(const OdString& key, const OdVariant& value, const OdString& typeName) override
  {
    values[key.toQString()] = value.getBool();
    types << typeName.toQString();
    return true;
  }
  OdString stringValue(const OdString&, const OdString& d) override { return d; }
  bool boolValue(const OdString& key, bool d) override { return values.value(key.toQString(), d); }
  OdInt32 intValue(const OdString&, OdInt32 d) override { return d; }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

TEST(GroupSelectionScope, SetsAndRestoresOnEveryWayOut)
{
  using kvn::utils::selection::tracker::GroupSelectionScope;
  BoolAppProps props;
  const QString id = QString::fromLatin1(IkvnAppProps::serviceId());
  kvnTestApplication::instance()->registerService(id, &props);
  const QString key = QStringLiteral("Vars/DoGroupSelection");
  {
    GroupSelectionScope scope(true);
    EXPECT_TRUE(props.values.value(key));
  }
  // QMap::value returns its second argument for a missing key, so passing true proves the key is
  // now stored as false, not removed.
  EXPECT_FALSE(props.values.value(key, true)) << "absent before: false after";
  // Starting from true makes the restored value differ from the false set inside the next scope.
  props.values[key] = true;
  try
  {
    GroupSelectionScope scope(false);
    EXPECT_FALSE(props.values.value(key));
    throw std::runtime_error("the step failed");
  }
  catch (const std::runtime_error&)
  {
  }
  EXPECT_TRUE(props.values.value(key));
  // Two scopes, each writing once on entry and once on exit, make four writes.
  EXPECT_EQ(props.types, QStringList({"bool", "bool", "bool", "bool"}));
  // The registry was given the address of a local object, so it is taken out before props goes
  // away.
  kvnTestApplication::instance()->unregisterService(id, &props);
  GroupSelectionScope withoutService(true);
}

} // namespace

#include "kvnGroupSelectionScopeTests.moc"
