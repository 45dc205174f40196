#ifndef KVN_SMART_SELECT_FIXTURE_H
#define KVN_SMART_SELECT_FIXTURE_H

// The smart selection on the drawings of the selection commands' fixture:
// its dialog driven as the dialog host drives it, and "select_smart" typed at
// the console with each shown dialog answered in turn. The saved choices
// start empty in every test.
#include "kvnSelectionCommandsFixture.h"

#include "kvnSelectSmartDialog.h"

#include "kvnDraftToolsTexts.h"
#include "kvnEditOptionsGroup.h"

#include <QCoreApplication>
#include <QSettings>

namespace kvnSmartSelectTesting {

using namespace kvnSelectionTesting;
using namespace kvn::selection::smart;

const QString kPrefix = QStringLiteral("#selectsmartdialog#");

// Element name (without the prefix) -> its attributes, of a page in order.
struct PageElement
{
  QString name;
  QMap<QString, QString> attrs;
  QString operator[](const char* attr) const { return attrs.value(QLatin1String(attr)); }
};

inline QList<PageElement> pageOf(OdPropSource* source)
{
  QList<PageElement> out;
  OdString xml;
  if (!source || !source->getPropertyValuesXml(xml))
    return out;
  QDomDocument doc;
  EXPECT_TRUE(doc.setContent(wrapDescription(xml).toQString()));
  const QDomNodeList nodes = doc.elementsByTagName(QStringLiteral("Property"));
  for (int i = 0; i < nodes.size(); ++i)
  {
    const QDomNamedNodeMap map = nodes.at(i).attributes();
    PageElement e;
    for (int a = 0; a < map.size(); ++a)
      e.attrs[map.item(a).nodeName()] = map.item(a).nodeValue();
    e.name = e.attrs.value(QStringLiteral("Name"));
    if (e.name.startsWith(kPrefix))
      e.name = e.name.mid(kPrefix.size());
    out << e;
  }
  return out;
}

inline QStringList namesOf(const QList<PageElement>& page)
{
  QStringList out;
  for (const PageElement& e : page)
    out << e.name;
  return out;
}

inline PageElement elementOf(const QList<PageElement>& page, const QString& name)
{
  for (const PageElement& e : page)
    if (e.name == name)
      return e;
  return PageElement();
}

// A value sent as the dialog host sends it, by the element's name without
// the prefix; the action it reports.
inline bool sendTo(OdPropSource* source, const QString& name, const QString& value, int* action = nullptr)
{
  OdPropSource::Action_t got = 0;
  const bool taken = source->setPropertyValue(OdString::fromQString(QStringLiteral("Properties/") + kPrefix + name),
                                              OdString::fromQString(value), got);
  if (action)
    *action = got;
  return taken;
}

class SmartSelectTest : public SelectionCommandsTest
{
protected:
  void SetUp() override
  {
    SelectionCommandsTest::SetUp();
    clearSettings();
  }
  void TearDown() override
  {
    clearSettings();
    SelectionCommandsTest::TearDown();
  }
  static QSettings* settings() { return kvn::drafttools::applicationSettings(); }
  static void clearSettings()
  {
    if (QSettings* s = settings())
      s->remove(kvn::drafttools::selectSmartSettingsGroup());
  }
  static void store(const char* key, const QVariant& value)
  {
    settings()->setValue(kvn::drafttools::selectSmartSettingsGroup() + QLatin1Char('/') + QLatin1String(key), value);
  }
  static QVariant stored(const char* key)
  {
    return settings()->value(kvn::drafttools::selectSmartSettingsGroup() + QLatin1Char('/') + QLatin1String(key));
  }
  // A dialog on the current drawing with the console, as the command makes it.
  std::unique_ptr<SelectSmartDialog> dialog()
  {
    auto made = std::make_unique<SelectSmartDialog>(db(), nullptr, m_console);
    made->createSource();
    return made;
  }
  bool edit(SelectSmartDialog& d, const QString& name, const QString& value = QStringLiteral("true"),
            int* action = nullptr)
  {
    return sendTo(d.source(), name, value, action);
  }

  // "select_smart" answered dialog by dialog: each answer edits the page and
  // clicks like the user; a dialog beyond the answers is closed.
  using Answer = std::function<void(OdPropSource*)>;
  void answerDialogs(std::vector<Answer> answers)
  {
    m_work.shown.clear();
    m_work.answer = [this, answers](OdPropSource* source, Shown&) {
      const int n = m_work.shown.size();
      if (n < int(answers.size()))
        answers[std::size_t(n)](source);
      else
        m_work.click(QDialogButtonBox::RejectRole);
      return 0;
    };
  }
  void click(QDialogButtonBox::ButtonRole role) const { m_work.click(role); }
  // Runs the events until n dialogs were shown and the console is idle.
  bool waitForDialogs(int n)
  {
    for (int i = 0; i < 2000 && (m_work.shown.size() < n || !m_console->isIdle()); ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return m_work.shown.size() == n;
  }
  // The times "select_smart true" was queued.
  int queuedRuns() const
  {
    int n = 0;
    for (const QString& call : journalCalls(QStringLiteral("queueCommand")))
      n += call.contains(QLatin1String("select_smart true"));
    return n;
  }
};

} // namespace kvnSmartSelectTesting

#endif
