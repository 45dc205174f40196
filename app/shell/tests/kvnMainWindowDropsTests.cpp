// Drops onto the main window: files go to the console's "open" in order,
// one each; what nothing opens is refused; CAD data needs a drawing.
#include "OdqMainWindow.h"

#include "kvnApplication.h"
#include "kvnCommandStrings.h"
#include "kvnFakeConsole.h"

#include "OdDbDatabase.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace {

kvnApplication* app() { return kvnApplication::instance(); }

// Each test gets its own window and its own fake console, which takes the place of the console
// service so that commands can be read back instead of run.
class MainWindowDropsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    app()->setQuitOnLastWindowClosed(false);
    // Answers null for whatever module is asked for, so the window is built without a real
    // console; the fake is registered just after.
    auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
    m_window.reset(new OdqMainWindow(noConsole));
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
  }
  void TearDown() override
  {
    // Order matters: the service goes first, then the window, both while m_console still lives.
    // Left to the members' own destruction, m_console would go before m_window, as it is declared
    // after it.
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    m_window->setProperty("IsClosing", true);
    m_window.reset();
  }
  // Enters and drops the files; whether each event was accepted.
  std::pair<bool, bool> drop(const QStringList& paths)
  {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
      urls.append(path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    // The enter goes first, as in a real drag. sendEvent returns only after the handling, so both
    // answers can be read at the end while mime is still alive.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &enter);
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &dropped);
    return {enter.isAccepted(), dropped.isAccepted()};
  }

  std::unique_ptr<OdqMainWindow> m_window;
  kvnFakeConsole m_console;
};

TEST_F(MainWindowDropsTest, DroppedFilesAreOpenedInOrderOneCommandEach)
{
  const QString quoted = QStringLiteral("/site/the \"old\" yard.dwg");
  // One file that can be opened is enough for the drop to be accepted: "/site/notes.txt" with
  // "/site/a.dwg" gives one command, the text file none. "/site/dwg" is refused because its name
  // only looks like an extension.
  const struct
  {
    const char* what;
    QStringList dropped;
    bool accepted;
    QStringList commands;
  } cases[] = {
    {"three drawings, in order",
     {"/site/a.dwg", "/site/b.dxf", "/site/c.dwt"},
     true,
     {"open \"/site/a.dwg\"", "open \"/site/b.dxf\"", "open \"/site/c.dwt\""}},
    {"a drawing and a text file", {"/site/notes.txt", "/site/a.dwg"}, true, {"open \"/site/a.dwg\""}},
    {"a text file alone", {"/site/notes.txt"}, false, {}},
    {"capitals", {"/site/PLAN.DWG"}, true, {"open \"/site/PLAN.DWG\""}},
    {"a web address", {"https://example.org/a.dwg"}, false, {}},
    {"no extension", {"/site/dwg"}, false, {}},
    {"quotes in the path", {quoted}, true, {kvnCommandWithPath(QStringLiteral("open"), quoted)}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // One console serves all the cases, so commands of the case before would otherwise be counted
    // again.
    m_console.history.clear();
    const auto accepted = drop(c.dropped);
    EXPECT_EQ(accepted.first, c.accepted);
    EXPECT_EQ(accepted.second, c.accepted);
    EXPECT_EQ(m_console.history, c.commands);
    // Only the history is cleared between cases; after a refused drop, last would still describe
    // an earlier case's command.
    if (!c.commands.isEmpty())
    {
      EXPECT_EQ(m_console.last.kind, kvnFakeConsole::Queued);
      EXPECT_TRUE(m_console.last.echo);
      EXPECT_EQ(static_cast<void*>(m_console.last.db), kvnDropDatabase());
    }
  }
  // The table's case builds its expectation with this same helper, so the doubled quotes are
  // checked here against a literal.
  EXPECT_EQ(kvnCommandWithPath(QStringLiteral("open"), quoted), QStringLiteral("open \"/site/the \"\"old\"\" yard.dwg\""));
}

TEST_F(MainWindowDropsTest, CadDataNeedsADrawingAndCollectsEveryFormat)
{
  QMimeData mime;
  mime.setData(QStringLiteral("application/x-qt-windows-mime;value=\"AutoCAD.r16\""), "sixteen");
  mime.setData(QStringLiteral("application/x-qt-windows-mime;value=\"AutoCAD.r18\""), "eighteen");
  EXPECT_FALSE(OdqMainWindow::findCadClipboardData(&mime, nullptr, nullptr, nullptr)) << "no drawing";
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  EXPECT_TRUE(OdqMainWindow::findCadClipboardData(&mime, pDb.get(), nullptr, nullptr));
  // Filled beforehand, to show that the found data replaces the old content.
  QByteArray bytes("old");
  QMimeData target;
  EXPECT_TRUE(OdqMainWindow::findCadClipboardData(&mime, pDb.get(), &bytes, &target));
  EXPECT_EQ(bytes, QByteArray("eighteen")) << "the last found";
  EXPECT_EQ(target.formats().size(), 2) << "both formats";
  QMimeData plain;
  plain.setText(QStringLiteral("text"));
  bytes = "old";
  EXPECT_FALSE(OdqMainWindow::findCadClipboardData(&plain, pDb.get(), &bytes, nullptr));
  EXPECT_TRUE(bytes.isEmpty()) << "cleared first";

  // A drag with CAD data over the current drawing waits for its drop.
  m_console.current = pDb.get();
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(m_window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_TRUE(m_window->pendingCadDrop());
  // The console holds a plain pointer, and pDb ends with this test, before TearDown runs.
  m_console.current = nullptr;
}

} // namespace
