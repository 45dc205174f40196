/*
 * Pins the rules of the service registry: how a registration string is split into ids and topics,
 * who may hold an id, how objects leave, and how a broadcast treats its subscribers. The string
 * rules run as a table with a new registry for each case, while removal and broadcasting are
 * written out step by step because their result depends on order. Subscriber is the receiving end:
 * it logs what its slot gets and can run a callback from within a broadcast. It is a Q_OBJECT
 * class in a source file, so the generated moc code has to be included at the end.
 */
#include "kvnServiceRegistry.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Its refresh slot with two strings is what lets a broadcast reach it; a plain QObject can be
// registered too but has nothing to receive with.
class Subscriber : public QObject
{
  Q_OBJECT

public:
  QStringList received;
  // Called while the broadcast is still under way and after the message is logged, so a test can
  // change the registry at that moment. Left empty, it does nothing.
  std::function<void()> onRefresh;

public slots:
  void refresh(const QString& topic, const QString& data)
  {
    received << topic + "=" + data;
    if (onRefresh)
      onRefresh();
  }
};

// A registration step: string, object index (-1: null), expected result.
struct Step
{
  QString registration;
  int object;
  bool expected;
};
// A lookup after the steps: id, number of objects found, index of the one
// findService answers (-1: null).
struct Lookup
{
  QString id;
  int count;
  int found;
};
// All steps run before the first lookup, so the lookups see the final state; the course of events
// shows only in each step's expected result.
struct RegistrationCase
{
  const char* name;
  std::vector<Step> steps;
  std::vector<Lookup> lookups;
};

TEST(kvnServiceRegistry, registrationRules)
{
  // For a real object the result says whether an id was refused, not whether anything was stored.
  // Registering "kvn.IX|<event-refresh:t>" for object 1 gives false because object 0 holds the id,
  // yet the topic gains object 1; an empty string gives true and stores nothing. For a topic,
  // findService depends on the number: with two subscribers it answers null, with one it answers
  // that one.
  const std::vector<RegistrationCase> cases = {
    { "ids are lower-cased without blanks",
      { { "kvn.IConsole", 0, true } },
      { { "KVN.iconsole", 1, 0 }, { " kvn. IConsole ", 1, 0 }, { "kvn.IConsol", 0, -1 } } },
    { "a single id is kept by its first object",
      { { "kvn.IConsole", 0, true }, { "kvn.iconsole", 1, false }, { "kvn.IConsole", 0, true } },
      { { "kvn.IConsole", 1, 0 } } },
    { "an id with [] takes several objects, each once; findService answers none",
      { { "kvn.Importer[]", 0, true }, { "kvn.Importer[]", 1, true }, { "kvn.Importer[]", 0, true } },
      { { "kvn.importer[]", 2, -1 } } },
    { "id and topics in one string",
      { { "kvn.IProjMan|<event-refresh:database_changed>|<event-refresh:Database_Closed>", 0, true } },
      { { "kvn.IProjMan", 1, 0 },
        { "<event-refresh:database_changed>", 1, 0 },
        { "<event-refresh:database_closed>", 1, 0 },
        { "kvn.IProjMan|<event-refresh:database_changed>", 0, -1 } } },
    { "a taken id does not stop the topics of the same string",
      { { "kvn.IX", 0, true }, { "kvn.IX|<event-refresh:t>", 1, false } },
      { { "kvn.IX", 1, 0 }, { "<event-refresh:t>", 1, 1 } } },
    { "topics take several subscribers",
      { { "<event-refresh:t>", 0, true }, { "<event-refresh:t>|<event-refresh:u>", 1, true } },
      { { "<event-refresh:t>", 2, -1 }, { "<event-refresh:u>", 1, 1 } } },
    { "a null object registers nothing",
      { { "kvn.IX", -1, false } },
      { { "kvn.IX", 0, -1 } } },
    { "empty parts are ignored",
      { { "||kvn.IX||", 0, true }, { "", 1, true }, { "|", 1, true } },
      { { "kvn.IX", 1, 0 }, { "", 0, -1 } } },
  };

  for (const RegistrationCase& c : cases) {
    SCOPED_TRACE(c.name);
    kvnServiceRegistry registry;
    // Declared after the registry, so they are destroyed first, while the registry still exists to
    // take them out.
    QObject objects[2];
    for (const Step& s : c.steps)
      EXPECT_EQ(registry.registerService(s.registration, s.object < 0 ? nullptr : &objects[s.object]),
                s.expected)
        << s.registration.toStdString();
    for (const Lookup& l : c.lookups) {
      EXPECT_EQ(registry.findServices(l.id).size(), l.count) << l.id.toStdString();
      EXPECT_EQ(registry.findService(l.id), l.found < 0 ? nullptr : &objects[l.found])
        << l.id.toStdString();
    }
  }
}

TEST(kvnServiceRegistry, unregisterAndDestroyedObjectsLeave)
{
  kvnServiceRegistry registry;
  QObject a, b;
  const QString reg = "kvn.IX|<event-refresh:t>";
  ASSERT_TRUE(registry.registerService(reg, &a));

  // A null object and a foreign object change nothing.
  EXPECT_TRUE(registry.unregisterService(reg, nullptr));
  // True even though nothing was removed, so the result cannot serve as proof of removal; the
  // lookup that follows shows that a is still there.
  EXPECT_TRUE(registry.unregisterService(reg, &b));
  EXPECT_EQ(registry.findService("kvn.IX"), &a);

  // The string is normalised here as it is on registration, so other case and added blanks still
  // match both the id and the topic.
  EXPECT_TRUE(registry.unregisterService(" KVN.IX |<event-refresh:T>", &a));
  EXPECT_EQ(registry.findService("kvn.IX"), nullptr);
  EXPECT_TRUE(registry.findServices("<event-refresh:t>").isEmpty());
  // Works only because the id is free again; while a held it, b would have been refused.
  EXPECT_TRUE(registry.registerService("kvn.IX", &b));

  // A destroyed object drops out of ids and topics and frees its single id.
  kvnServiceRegistry second;
  auto dying = std::make_unique<QObject>();
  ASSERT_TRUE(second.registerService("kvn.IY|<event-refresh:t>", dying.get()));
  // With its brackets this is a different id from kvn.IY, so the object is now held in three
  // places: a single id, a list id and a topic. Its destruction must clear them all.
  ASSERT_TRUE(second.registerService("kvn.IY[]", dying.get()));
  dying.reset();
  EXPECT_EQ(second.findService("kvn.IY"), nullptr);
  EXPECT_TRUE(second.findServices("kvn.IY[]").isEmpty());
  EXPECT_TRUE(second.findServices("<event-refresh:t>").isEmpty());
  EXPECT_TRUE(second.registerService("kvn.IY", &a));
  EXPECT_EQ(second.findService("kvn.IY"), &a);
}

// The broadcast returns how many subscribers took the message, not how many were registered: three
// are subscribed, one has no refresh method, so the answer is 2.
TEST(kvnServiceRegistry, broadcastReachesSubscribersAndDropsTheDeaf)
{
  kvnServiceRegistry registry;
  Subscriber first, second;
  QObject deaf;  // no refresh method
  ASSERT_TRUE(registry.registerService("<event-refresh:database_changed>", &first));
  ASSERT_TRUE(registry.registerService("kvn.IDeaf|<event-refresh:database_changed>", &deaf));
  ASSERT_TRUE(registry.registerService("<event-refresh:database_changed>|<event-refresh:other>", &second));

  // The topic is handed on exactly as passed; the key is normalised.
  EXPECT_EQ(registry.broadcastRefresh("<event-refresh:Database_Changed>", "d1"), 2);
  EXPECT_EQ(first.received, QStringList{ "<event-refresh:Database_Changed>=d1" });
  EXPECT_EQ(second.received, QStringList{ "<event-refresh:Database_Changed>=d1" });

  // The deaf subscriber left the topic but keeps its id.
  EXPECT_EQ(registry.findServices("<event-refresh:database_changed>").size(), 2);
  EXPECT_EQ(registry.findService("kvn.IDeaf"), &deaf);

  // Other topics reach only their subscribers; unknown topics nobody.
  EXPECT_EQ(registry.broadcastRefresh("<event-refresh:other>", ""), 1);
  // One entry from each of the two broadcasts; empty data is still delivered as a message.
  EXPECT_EQ(second.received.size(), 2);
  EXPECT_EQ(registry.broadcastRefresh("<event-refresh:none>", ""), 0);
}

// Changes the registry from inside a refresh call, which works only if the broadcast neither holds
// a lock during the call nor relies on its list of subscribers staying the same.
TEST(kvnServiceRegistry, refreshMayChangeTheRegistry)
{
  kvnServiceRegistry registry;
  Subscriber first;
  auto second = std::make_unique<Subscriber>();
  Subscriber late;
  ASSERT_TRUE(registry.registerService("<event-refresh:t>", &first));
  ASSERT_TRUE(registry.registerService("<event-refresh:t>", second.get()));

  // The first subscriber destroys the second and subscribes another one, and
  // broadcasts again: no deadlock, the destroyed one is skipped, the new one
  // waits for the next broadcast.
  int nested = -1;
  // nested is both result and guard: it is -1 until the first call and then 0, the count of the
  // inner broadcast to a topic nobody subscribed to. On the second broadcast the callback
  // therefore returns at once.
  first.onRefresh = [&]() {
    if (nested >= 0)
      return;
    second.reset();
    registry.registerService("<event-refresh:t>", &late);
    nested = registry.broadcastRefresh("<event-refresh:u>", "");
  };
  // Two were subscribed at the start, but second is destroyed before its turn and late does not
  // join this round, which leaves first alone.
  EXPECT_EQ(registry.broadcastRefresh("<event-refresh:t>", "x"), 1);
  EXPECT_EQ(nested, 0);
  EXPECT_TRUE(late.received.isEmpty());
  // Now first and late are the two receivers.
  EXPECT_EQ(registry.broadcastRefresh("<event-refresh:t>", "y"), 2);
  EXPECT_EQ(late.received, QStringList{ "<event-refresh:t>=y" });
}

} // namespace

#include "kvnServiceRegistryTests.moc"
