// The application interface of the test application, services found through
// it by their interface, and the console's names routed to the right behaviour.
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnPropSystem.h"
#include "IkvnRadeonRenderModule.h"
#include "IkvnViewSystem.h"
#include "kvnFakeConsole.h"
#include "kvnIBaseCadModule.h"
#include "kvnIExporter.h"
#include "kvnITablesModule.h"
#include "kvnTestApplication.h"

#include <gtest/gtest.h>

#include <QObject>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Takes one console id through its life: absent, found, contested, removed, then held by an object
// of the wrong type. The application object is shared with the other tests, so each registration
// that succeeds here is taken back before the locals it points to go out of scope.
TEST(kvnServiceInterfaces, servicesAreFoundThroughTheApplication)
{
  IkvnApplication* app = IkvnApplication::instance();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app, getApplication());
  // The cast turns the concrete application into its interface part, since the two pointers are
  // compared as IkvnApplication addresses.
  EXPECT_EQ(app, static_cast<IkvnApplication*>(kvnTestApplication::instance()));
  EXPECT_EQ(app->findService("kvn.IApplication"), kvnTestApplication::instance());

  // The id must be free at this point, otherwise the registration below would be refused and the
  // lookups would prove nothing.
  EXPECT_EQ(getConsole(), nullptr);
  kvnFakeConsole console;
  // One string carries the id and a refresh topic, separated by a bar. The lookups that follow use
  // the id alone and still find the console.
  ASSERT_TRUE(app->registerService("kvn.IConsole|<event-refresh:database_changed>", &console));
  EXPECT_EQ(getConsole(), static_cast<IkvnConsole*>(&console));
  EXPECT_EQ(kvnFindService<IkvnConsole>(), static_cast<IkvnConsole*>(&console));
  // Another interface's lookup does not hand the console out.
  EXPECT_EQ(getViewSystem(), nullptr);

  // A second console is refused and the first stays.
  kvnFakeConsole other;
  // The id differs from the first one in case only and counts as the same, which is why this
  // object is refused.
  EXPECT_FALSE(app->registerService("KVN.IConsole", &other));
  EXPECT_EQ(getConsole(), static_cast<IkvnConsole*>(&console));

  // Removal takes the same string and the same object as the registration did.
  ASSERT_TRUE(app->unregisterService("kvn.IConsole|<event-refresh:database_changed>", &console));
  EXPECT_EQ(getConsole(), nullptr);

  // An object under the id that does not implement the interface is no console.
  QObject plain;
  // Registration does not look at the object's type, so it succeeds. The null comes from the
  // lookup, which finds the object but cannot turn it into an IkvnConsole.
  ASSERT_TRUE(app->registerService("kvn.IConsole", &plain));
  EXPECT_EQ(getConsole(), nullptr);
  // Frees the id again before plain is destroyed, so that later tests can register a console.
  app->unregisterService("kvn.IConsole", &plain);
}

// Compares each interface's serviceId() with the identifier Qt knows it by, and both with a
// literal. qobject_cast to an interface goes by Qt's identifier while the lookup goes by the
// service id, so a change to one of them alone would break finding a service.
TEST(kvnServiceInterfaces, serviceIdsAreTheInterfaceIds)
{
  const std::vector<std::pair<const char*, const char*>> ids = {
    { IkvnApplication::serviceId(), qobject_interface_iid<IkvnApplication*>() },
    { IkvnConsole::serviceId(), qobject_interface_iid<IkvnConsole*>() },
    { IkvnViewSystem::serviceId(), qobject_interface_iid<IkvnViewSystem*>() },
    { IkvnPropSystem::serviceId(), qobject_interface_iid<IkvnPropSystem*>() },
    { kvnITablesModule::serviceId(), qobject_interface_iid<kvnITablesModule*>() },
    { IkvnPhysicsRenderModule::serviceId(), qobject_interface_iid<IkvnPhysicsRenderModule*>() },
    { IkvnRadeonRenderModule::serviceId(), qobject_interface_iid<IkvnRadeonRenderModule*>() },
    { kvnIBaseCadModule::serviceId(), qobject_interface_iid<kvnIBaseCadModule*>() },
    { kvnIExporter::serviceId(), qobject_interface_iid<kvnIExporter*>() },
  };
  // Paired with ids by position, so a new interface needs its row at the same place in both lists.
  // Note that the last id keeps the kvnI prefix after the dot, unlike the others.
  const char* expected[] = { "kvn.IApplication", "kvn.IConsole", "kvn.IViewSystem", "kvn.IPropSystem",
                             "kvn.ITablesModule", "kvn.IPhysicsRender", "kvn.IRadeonRender", "kvn.IBaseCadModule",
                             "kvn.kvnIExporter" };
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_STREQ(ids[i].first, expected[i]);
    EXPECT_STREQ(ids[i].second, expected[i]);
  }
}

// One way of calling the console, together with what the fake console must have recorded
// afterwards.
struct AliasCase
{
  const char* name;
  // Takes the interface and not the fake, so that the overload is picked from what IkvnConsole
  // declares.
  std::function<void(IkvnConsole&, OdRxObject*)> call;
  kvnFakeConsole::Kind kind;
  bool echo;
  // Each call is offered the drawing, but some pass null on; false here means that the record must
  // hold null.
  bool withDb;
  int timeStep;  // -1 for run-now
};

// Both settings names must give the address of the very object that settings() returns by
// reference, not of a copy. The picking part sets a flag through one lookup and reads it through
// another, so the two lookups must reach the same service.
TEST(kvnServiceInterfaces, settingsAndSubEntityNamesAnswerAsTheirBehaviour)
{
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->applicationSettings(), &kvnFindService<IkvnAppSettings>()->settings());
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->appSettings(), &kvnFindService<IkvnAppSettings>()->settings());
  EXPECT_FALSE(kvnFindService<IkvnPicking>()->hasSubEntitySelection());
  kvnFindService<IkvnPicking>()->setSelectionHasSubentities(true);
  EXPECT_TRUE(kvnFindService<IkvnPicking>()->hasSubEntitySelection());
  // The flag lives in the shared service, so it goes back to false, the state this test itself
  // expects at its start.
  kvnFindService<IkvnPicking>()->setSelectionHasSubentities(false);
}

// Runs every listed name against the fake and checks that it ends in the right one of two
// behaviours, run now or queue, with echo, drawing and time step passed on unchanged.
TEST(kvnServiceInterfaces, consoleNamesRouteToRunNowOrQueue)
{
  using K = kvnFakeConsole;
  // The arguments decide as much as the name: executeCommand("regen", false, db, 0, true) has a
  // time step and must be queued with step 0, while the form without one runs now and is recorded
  // with -1. Rows that pass 0 or 1 for a bool or a pointer also pin which overload such literals
  // select. The trailing flag called unused differs between rows, and no expected field depends on
  // it.
  const std::vector<AliasCase> cases = {
    { "executeCommand(text, echo, db, unused)",
      [](IkvnConsole& c, OdRxObject* db) { c.executeCommand("linetypes", true, db, false); }, K::Now, true, true, -1 },
    { "executeCommand(text)", [](IkvnConsole& c, OdRxObject*) { c.executeCommand("regenall"); }, K::Now, true, false, -1 },
    { "executeCommand(result, text, echo, db, unused)",
      [](IkvnConsole& c, OdRxObject*) { OdVariant r; c.executeCommand(r, "vscurrent realistic", true, nullptr, false); }, K::Now, true, false, -1 },
    { "executeCommand(text, echo, db, timeStep, unused)",
      [](IkvnConsole& c, OdRxObject* db) { c.executeCommand("regen", false, db, 0, true); }, K::Queued, false, true, 0 },
    { "runMacro(text, echo, db, unused)",
      [](IkvnConsole& c, OdRxObject*) { c.runMacro("setob Objects", true, nullptr, false); }, K::Now, true, false, -1 },
    { "runMacro(text, echo, db)",
      [](IkvnConsole& c, OdRxObject* db) { c.runMacro("linetypesload", 1, db); }, K::Now, true, true, -1 },
    { "runMacro(result, text, echo, db, unused)",
      [](IkvnConsole& c, OdRxObject* db) { OdVariant r; c.runMacro(r, "lawn", false, db, true); }, K::Now, false, true, -1 },
    { "executeCommandFor", [](IkvnConsole& c, OdRxObject* db) { c.executeCommandFor("qsave", false, db); }, K::Now, false, true, -1 },
    { "executeCommandWithResult",
      [](IkvnConsole& c, OdRxObject*) { c.executeCommandWithResult("pickmaterial", true, nullptr, false); }, K::Now, true, false, -1 },
    { "runCommand(text, db, unused)",
      [](IkvnConsole& c, OdRxObject* db) { c.runCommand("pointoncurve", db, true); }, K::Now, false, true, -1 },
    { "runCommand(result, text, echo, db, unused)",
      [](IkvnConsole& c, OdRxObject* db) { OdVariant r; c.runCommand(r, "pointoncurve", 0, db, 1); }, K::Now, false, true, -1 },
    { "runCommand(text, 0, null, 0, false)",
      [](IkvnConsole& c, OdRxObject*) { c.runCommand("help x", 0, nullptr, 0, false); }, K::Queued, false, false, 0 },
    { "postponeCommand",
      [](IkvnConsole& c, OdRxObject*) { c.postponeCommand("cuiload \"a.cui\"", true, nullptr, 100, false); }, K::Queued, true, false, 100 },
    { "executeCommandString",
      [](IkvnConsole& c, OdRxObject*) { c.executeCommandString("dimension_apply noreset", true, nullptr, 0, true); }, K::Queued, true, false, 0 },
    { "executeCommandString(text, 0, 0, 0, false)",
      [](IkvnConsole& c, OdRxObject*) { c.executeCommandString("BuildTerrain", 0, 0, 0, false); }, K::Queued, false, false, 0 },
    { "postCommand(text, null, 0, 0, false)",
      [](IkvnConsole& c, OdRxObject*) { c.postCommand("InvalidateEntity x", nullptr, 0, 0, false); }, K::Queued, false, false, 0 },
    { "postCommand(text, db)",
      [](IkvnConsole& c, OdRxObject* db) { c.postCommand("lawnupdate x", db); }, K::Queued, false, true, 0 },
  };

  OdRxObjectPtr drawing = OdDbSelectionSet::createObject(nullptr);  // any object stands for a drawing
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake for each case makes a count of 1 mean that this name reached one behaviour once,
    // neither none nor both.
    kvnFakeConsole console;
    c.call(console, drawing.get());
    EXPECT_EQ(console.calls, 1);
    EXPECT_EQ(console.last.kind, c.kind);
    EXPECT_EQ(console.last.echo, c.echo);
    EXPECT_EQ(console.last.db, c.withDb ? drawing.get() : nullptr);
    EXPECT_EQ(console.last.timeStep, c.timeStep);
  }
}

TEST(kvnServiceInterfaces, consoleResultsComeBack)
{
  kvnFakeConsole console;
  // Calls go through the interface, while the prepared answer and the counters are set and read on
  // the fake itself.
  IkvnConsole& c = console;
  console.nowResult = OdVariant(OdInt32(7));
  EXPECT_EQ(c.executeCommand("x").getInt32(), 7);
  // Holds no 7 beforehand, so the value must have come through the out parameter; the line before
  // checks the same value as a return value.
  OdVariant out;
  c.runCommand(out, "x", true, nullptr, false);
  EXPECT_EQ(out.getInt32(), 7);

  // The result channel under its names.
  c.setCommandResult("Objects/Trees/oak");
  EXPECT_EQ(c.commandResult(), QString("Objects/Trees/oak"));
  OdString text;
  // This overload fills the caller's string and also returns it in a form that can be read
  // directly.
  EXPECT_EQ(c.commandResult(text).toQString(), QString("Objects/Trees/oak"));
  EXPECT_EQ(c.lastCommandResult(), QString("Objects/Trees/oak"));
  c.clearCommandResult();
  EXPECT_TRUE(c.commandResult().isEmpty());
  // Stored anew because clearCommandResult() has already emptied the text, and
  // resetCommandResult() would otherwise have nothing to clear.
  c.setCommandResult(QString("a"));
  c.resetCommandResult();
  EXPECT_TRUE(c.lastCommandResult().isEmpty());

  // Cancel and print under their names.
  c.cancelActiveCommand();
  c.cancelCommand(nullptr);
  c.cancelPrompt();
  // The three differently named calls each count as one cancel.
  EXPECT_EQ(console.cancels, 3);
  c.putMessage("hello", 0);
  EXPECT_EQ(console.printed, QString("hello"));
}

// Overrides deliverInput alone; the sending names come from the base class and must all end there.
class RecordingInput : public IkvnCommandInput
{
public:
  QStringList texts;
  void deliverInput(const QString& text) override { texts << text; }
};

// Sends a literal, an OdString and a QString under three names and expects all three texts, in the
// order of the calls.
TEST(kvnServiceInterfaces, commandInputNamesDeliverTheText)
{
  RecordingInput input;
  input.sendInput("Draw");
  input.postAnswer(OdString("Position"));
  input.postInput(QString("Exit"));
  // The parentheses around the list keep its commas from being read as separators of the macro's
  // arguments.
  EXPECT_EQ(input.texts, (QStringList{ "Draw", "Position", "Exit" }));
  // A context of another maker is not a console context.
  EXPECT_EQ(IkvnCommandContext::from(nullptr), nullptr);
}

} // namespace
