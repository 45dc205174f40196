// The property services' dialogs, driven through the services' interface as
// a module calls them, with the widget work installed as the program does.
#include "OdqPropDialogs.h"
#include "OdqPropPaletteView.h"
#include "OdqPropertyDialog.h"

#include "ConfigurableMagicPanel.h"
#include "ConfigurablePropBase.h"
#include "ConfigurablePropSimpleDialog.h"
#include "OdPropContext.h"
#include "OdPropServicesImpl.h"
#include "OdError.h"
#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Keeps the roles in the order the clicks reported them. The tests hold it by shared_ptr, so its
// use count also shows whether a dialog still owns it.
struct Roles : OdPropDialogButtonHandler
{
  QList<QDialogButtonBox::ButtonRole> roles;
  void onButtonClicked(QDialogButtonBox::ButtonRole role) override { roles << role; }
};

// Records the tool panels asked of it.
struct PanelConsole : kvnFakeConsole
{
  QStringList journal;
  // Not owned. It is compared by address and cleared once its own source is removed, so a null
  // here after a removal means that the console was given the same pointer it had been shown.
  OdPropSource* shown = nullptr;
  void showToolPanel(OdRxObject*, OdPropSource* source, bool flag) override
  {
    journal << QStringLiteral("show %1").arg(flag);
    shown = source;
  }
  void removeToolPanel(OdRxObject*, OdPropSource* source) override
  {
    journal << QStringLiteral("remove");
    if (source == shown)
      shown = nullptr;
  }
};

// Each test gets fresh services, one source with a single property, General/Width, and switches
// that change how this source answers. The source's callbacks read the members at call time, so a
// test can flip a switch between two service calls without building the source again.
class PropDialogsTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform(false);
    registerPropServices();
    // The console goes in before any source runs, because the tests read the text of a thrown
    // OdError back from it.
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    installPropDialogWork(&OdqPropDialogWork::instance());
    m_services = propServices();
    ASSERT_TRUE(m_services);
    // Both callbacks capture this, so the source must not be used after the fixture is gone;
    // TearDown drops the fixture's reference for that reason.
    m_source = ConfigurablePropBase::create(
      OD_T("Options"),
      [this](OdPropContext& root) {
        // The throw is tested before the empty answer, so m_throw wins when both are set.
        if (m_throw)
          throw OdError(OD_T("The options are locked."));
        if (m_empty)
          return false;
        OdPropContext general = root.addCategory(OD_T("General"));
        general.addProperty(OD_T("Width"), OdString::fromQString(m_width), OD_T("string"));
        return true;
      },
      [this](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
        // Recorded before the throw, so m_sent also lists values that the source then refuses.
        m_sent << path.toQString() + QLatin1Char('=') + value.toQString();
        if (m_throw)
          throw OdError(OD_T("The width is locked."));
        // The source keeps its own form of the value.
        m_width = value.toQString() + QStringLiteral(" m");
        // The dialog reads this number to decide whether it goes on, accepts or rejects.
        action = m_action;
        return true;
      },
      nullptr, OD_T("Options"));
  }
  void TearDown() override
  {
    // Closes the newest dialog first. The loop ends only because closeDialog takes the id off the
    // stack, so a close that left the id there would hang the teardown.
    while (!m_services->dialogIdStack().isEmpty())
      m_services->closeDialog(OdString::fromQString(m_services->dialogIdStack().last()));
    // Closed dialogs are deleted later, through the event queue. No event loop runs here, so the
    // deletions are carried out by hand while the dialog work, the source and the services still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The handlers are static and the tests' lambdas capture locals by reference, so they must not
    // outlive the test that set them.
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    OdqPropertyDialog::setDialogHandler(nullptr);
    installPropDialogWork(nullptr);
    m_source = nullptr;
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    unregisterPropServices();
    stopPlatform();
  }

  // The %ls in the title is replaced by the application's name. The two null arguments ask for a
  // dialog of its own; an embedded one gets a layout in the first of them.
  OdString create(const char* title = "%ls - Options")
  {
    OdString id;
    return m_services->createDialog(id, OdString::fromQString(QString::fromUtf8(title)), nullptr, nullptr);
  }
  // Gives null for an unknown id, since dialogWidget returns null and qobject_cast passes that on.
  OdqPropertyDialog* dialog(const OdString& id)
  {
    return qobject_cast<OdqPropertyDialog*>(m_services->dialogWidget(id));
  }
  // Adds the fixture's source under the base path "Options". Null options reach the service as a
  // null pointer and "" as an empty text, so both forms can be tried.
  bool add(const OdString& id, const char* options, OdChar separator = L'|')
  {
    const OdString text = OdString::fromQString(QString::fromUtf8(options));
    return m_services->addSourceToDialog(id, m_source.get(), OD_T("Options"), OdString(),
                                         options ? text.c_str() : nullptr, separator);
  }
  // Editors are found by object name, which is the base path, the category and the property joined
  // by slashes. The editor is looked up anew on each call because a refresh or a new layout may
  // replace it. The id must belong to an existing dialog.
  QLineEdit* widthEdit(const OdString& id)
  {
    return dialog(id)->findChild<QLineEdit*>(QStringLiteral("Options/General/Width"));
  }
  // QLineEdit::setText does not emit editingFinished, so the signal that ends a user's edit is
  // emitted by hand. A failed ASSERT_TRUE leaves only this helper, and the calling test runs on.
  void edit(const OdString& id, const QString& text)
  {
    QLineEdit* line = widthEdit(id);
    ASSERT_TRUE(line);
    line->setText(text);
    emit line->editingFinished();
  }

  OdPropServicesImpl* m_services = nullptr;
  ConfigurablePropBasePtr m_source;
  PanelConsole m_console;
  // The text the source reports. The setter appends " m", so typing "4" stores "4 m", and a
  // refreshed editor can be told from one that still shows what was typed.
  QString m_width = QStringLiteral("1.5 m");
  QStringList m_sent;
  // Returned with each accepted value; 0 lets the dialog run on.
  int m_action = 0;
  bool m_throw = false;
  bool m_empty = false;
};

TEST_F(PropDialogsTest, WithoutTheWidgetWorkEveryDialogIsMissing)
{
  // Undoes what SetUp installed. The service calls must then answer with an empty id, false or -1
  // instead of reaching for widgets.
  installPropDialogWork(nullptr);
  const OdString id = create();
  EXPECT_TRUE(id.isEmpty());
  EXPECT_FALSE(add(OD_T("{nothing}"), ""));
  EXPECT_FALSE(m_services->execDialog(id));
  EXPECT_FALSE(m_services->closeDialog(id));
  EXPECT_EQ(m_services->serviceMessageBox(OD_T("Error"), OD_T("text"), nullptr), -1);
}

TEST_F(PropDialogsTest, DialogsGetNewIdsTitlesAndSettingsKeys)
{
  const QString name = kvnFindService<IkvnAppSettings>()->applicationName();
  const OdString first = create();
  const OdString second = create();
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.toQString().startsWith(QLatin1Char('{')));
  EXPECT_EQ(dialog(first)->windowTitle(), name + QStringLiteral(" - Options"));
  // The key is made from the title without the application's name: "<name> - Options" gives
  // "dlgs/Options", and the bare name leaves just "dlgs". Blanks and slashes inside a title are
  // dropped, so a title cannot open a further level in the key.
  EXPECT_EQ(OdPropServicesImpl::dialogSettingsKey(dialog(first)->windowTitle()), QStringLiteral("dlgs/Options"));
  EXPECT_EQ(OdPropServicesImpl::dialogSettingsKey(name), QStringLiteral("dlgs"));
  EXPECT_EQ(OdPropServicesImpl::dialogSettingsKey(QStringLiteral("Line types / load")), QStringLiteral("dlgs/Linetypesload"));
  // Oldest first, so the last entry is the dialog opened most recently.
  EXPECT_EQ(m_services->dialogIdStack(), (QStringList{first.toQString(), second.toQString()}));

  // Unknown ids change nothing.
  EXPECT_FALSE(m_services->closeDialog(OD_T("{unknown}")));
  EXPECT_FALSE(m_services->dialogKeysEnabled(OD_T("{unknown}")));
  EXPECT_EQ(m_services->dialogWidget(OD_T("{unknown}")), nullptr);
  EXPECT_EQ(m_services->dialogCount(), 2);
}

TEST_F(PropDialogsTest, LayoutOptionsTexts)
{
  struct Case
  {
    // Entries are split at the separator and empty ones are skipped, so "|||" equals no options at
    // all. Keys and values ignore case and the blanks around them, and unknown keys such as
    // "whatever" are passed over.
    const char* options;
    // Compared with the exact class name, so a derived class does not match: "palette" gives the
    // styled view and "palette simple" the plain one. A title takes precedence over the type, as
    // the row with both expects a QGroupBox.
    const char* container;
    bool scrolled;
    // Separate alignment entries add up, so left and then Top give AlignLeft | AlignTop. A single
    // entry holding two words, "top left", yields AlignLeft alone.
    Qt::Alignment alignment;
    QSizePolicy::Policy horizontal;
    QSizePolicy::Policy vertical;
    bool noStretch;
  } cases[] = {
    {nullptr, "QWidget", false, {}, QSizePolicy::Expanding, QSizePolicy::Expanding, false},
    {"|||", "QWidget", false, {}, QSizePolicy::Expanding, QSizePolicy::Expanding, false},
    {"type=palette|scrollable=true", "OdqStyledPropPaletteView", true, {}, QSizePolicy::Expanding,
     QSizePolicy::Expanding, false},
    {"Type=Palette simple", "OdqPropPaletteView", false, {}, QSizePolicy::Expanding, QSizePolicy::Expanding, false},
    {"alignment=left|Alignment = Top", "QWidget", false, Qt::AlignLeft | Qt::AlignTop, QSizePolicy::Expanding,
     QSizePolicy::Expanding, false},
    {"alignment=top left", "QWidget", false, Qt::AlignLeft, QSizePolicy::Expanding, QSizePolicy::Expanding, false},
    {"no_stretch = TRUE|no_expand=true", "QWidget", false, {}, QSizePolicy::Fixed, QSizePolicy::Fixed, true},
    {"no_expand_horiz=true", "QWidget", false, {}, QSizePolicy::Fixed, QSizePolicy::Expanding, false},
    {"no_expand_vert=true|whatever=1", "QWidget", false, {}, QSizePolicy::Expanding, QSizePolicy::Fixed, false},
    {"type=palette|title=Box", "QGroupBox", false, {}, QSizePolicy::Expanding, QSizePolicy::Expanding, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.options ? c.options : "(none)");
    const OdString id = create();
    ASSERT_TRUE(add(id, c.options));
    // Each case has a new dialog, so the container just added is the first item of its layout.
    QLayoutItem* item = dialog(id)->boxLayout()->itemAt(0);
    ASSERT_TRUE(item && item->widget());
    QWidget* container = item->widget();
    // With scrolling, the layout holds the scroll area and the container sits inside it. The
    // class, size policies and property are then read from the inner widget, while the alignment
    // still belongs to the layout's item.
    if (c.scrolled)
    {
      auto* scroller = qobject_cast<QScrollArea*>(container);
      ASSERT_TRUE(scroller);
      EXPECT_EQ(scroller->objectName(), QStringLiteral("MainPanelScroller"));
      container = scroller->widget();
    }
    EXPECT_STREQ(container->metaObject()->className(), c.container);
    EXPECT_EQ(item->alignment(), c.alignment);
    EXPECT_EQ(container->sizePolicy().horizontalPolicy(), c.horizontal);
    EXPECT_EQ(container->sizePolicy().verticalPolicy(), c.vertical);
    // A property that was never set reads as an invalid QVariant, which toBool turns into false.
    EXPECT_EQ(container->property("NoAddStretch").toBool(), c.noStretch);
    // The palette views are tree views. With "type=palette|title=Box" the group box wins, and the
    // count of 0 shows that no palette view was left among the dialog's children.
    EXPECT_EQ(dialog(id)->findChildren<QTreeView*>().size(), qobject_cast<QTreeView*>(container) ? 1 : 0)
      << "an earlier container part leaves nothing behind";
    m_services->closeDialog(id);
  }

  // The title keeps its case and inner blanks.
  const OdString id = create();
  // The blanks around the value are cut and the two inside it stay, so the result is "My  Box".
  ASSERT_TRUE(add(id, " TITLE = My  Box  "));
  EXPECT_EQ(dialog(id)->findChild<QGroupBox*>()->title(), QStringLiteral("My  Box"));
  EXPECT_TRUE(widthEdit(id)) << "the page is laid out in the container";
}

// A source can fail by returning false or by throwing. Both are tried on a dialog that already
// shows a page, with different options each time, so that a container made for the failed attempt
// would show up in the counts.
TEST_F(PropDialogsTest, AFailingSourceLeavesTheDialogAsItWas)
{
  const OdString id = create();
  ASSERT_TRUE(add(id, ""));
  // Taken after the first successful add, as the state that each failed call has to restore.
  const int count = dialog(id)->boxLayout()->count();
  const int children = dialog(id)->findChildren<QWidget*>().size();
  m_empty = true;
  EXPECT_FALSE(add(id, "type=palette"));
  m_empty = false;
  m_throw = true;
  EXPECT_FALSE(add(id, "scrollable=true"));
  EXPECT_EQ(m_console.printed, QStringLiteral("The options are locked."));
  // The source still throws here, so the refresh fails too, and the page built earlier has to
  // survive it.
  EXPECT_FALSE(m_services->refreshSources(id, nullptr, false));
  // Widgets discarded through deleteLater remain children until this runs, so counting before it
  // could include them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dialog(id)->boxLayout()->count(), count);
  EXPECT_EQ(dialog(id)->findChildren<QWidget*>().size(), children);
  EXPECT_TRUE(widthEdit(id)) << "the page keeps its widgets";

  // A value the source fails on: the message, nothing else changes.
  edit(id, QStringLiteral("4"));
  // An exact match although the earlier message was printed before it, so printed holds the latest
  // message and not all of them joined.
  EXPECT_EQ(m_console.printed, QStringLiteral("The width is locked."));
  EXPECT_TRUE(dialog(id));
}

TEST_F(PropDialogsTest, TheValueSetterAnswersByTheSourcesAction)
{
  const OdString id = create();
  ASSERT_TRUE(add(id, ""));
  struct Case
  {
    int action;
    // -1 is used because QDialog has its own meanings for 0 (Rejected) and 1 (Accepted); a result
    // still at -1 shows that nothing ended the dialog.
    int result; // of the dialog, -1 when it runs on
  } cases[] = {{0, -1}, {8, -1}, {8 | 4, -1}, {16, -1}, {1, QDialog::Accepted}, {2, QDialog::Rejected}};
  int n = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.action);
    // Set again for each case, since one dialog serves all of them and would otherwise keep the
    // result of the case before.
    dialog(id)->setResult(-1);
    m_action = c.action;
    // A new text for each case, "1" to "6", so neither the sent value nor the refreshed one can be
    // left over from an earlier round. With action 8, for example, "2" is typed, the source stores
    // "2 m" and the editor must show "2 m".
    const QString typed = QString::number(++n);
    edit(id, typed);
    EXPECT_EQ(m_sent.last(), QStringLiteral("Options/General/Width=") + typed);
    EXPECT_EQ(dialog(id)->result(), c.result);
    // The refreshed text is expected only where the dialog runs on; for actions 1 and 2 the result
    // alone counts.
    if (c.result < 0)
    {
      EXPECT_EQ(widthEdit(id)->text(), typed + QStringLiteral(" m")) << "the page shows the refreshed text";
    }
  }
}

TEST_F(PropDialogsTest, RunsRefreshesAndClosing)
{
  const OdString id = create();
  ASSERT_TRUE(add(id, ""));
  int runs = 0;
  // Takes the place of the modal loop, and its return value becomes the dialog's result: 1 on the
  // first run makes execDialog true, 0 on the second makes it false.
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog*) { return ++runs == 1 ? 1 : 0; });
  EXPECT_TRUE(m_services->execDialog(id));
  EXPECT_FALSE(m_services->execDialog(id));
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(m_services->execDialog(OD_T("{unknown}")));

  // The source's text changes behind the dialog's back, with a different value before each refresh
  // that is checked, so the editor can match only if that very call read the source again.
  m_width = QStringLiteral("9 m");
  EXPECT_TRUE(m_services->refreshSources(id, nullptr, false));
  EXPECT_EQ(widthEdit(id)->text(), QStringLiteral("9 m"));
  m_width = QStringLiteral("8 m");
  EXPECT_FALSE(m_services->refreshSources(id, m_source.get(), false)) << "a named source gets no answer";
  EXPECT_EQ(widthEdit(id)->text(), QStringLiteral("8 m"));
  int selector = 0;
  // A null selector is answered with false. The call with an address below also returns false yet
  // does refresh, so the return value does not tell whether the page was updated.
  EXPECT_FALSE(m_services->refreshFirstSource(id, nullptr, false));
  m_width = QStringLiteral("7 m");
  EXPECT_FALSE(m_services->refreshFirstSource(id, &selector, false));
  EXPECT_EQ(widthEdit(id)->text(), QStringLiteral("7 m"));

  // Clearing removes the editors at once but keeps the source in the dialog, which is why the next
  // refresh can build them again without another add.
  EXPECT_TRUE(m_services->clearSourceWidgets(id, m_source.get()));
  EXPECT_FALSE(widthEdit(id));
  EXPECT_TRUE(m_services->refreshSources(id, nullptr, false));
  EXPECT_TRUE(widthEdit(id));

  // Closing: the stack pops, the dialog goes once the event loop ran.
  QPointer<OdqPropertyDialog> widget = dialog(id);
  EXPECT_TRUE(m_services->closeDialog(id));
  EXPECT_TRUE(m_services->dialogIdStack().isEmpty());
  EXPECT_FALSE(m_services->closeDialog(id));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(widget) << "closed dialogs do not pile up";

  // An embedded dialog stays in its layout and off the stack.
  QWidget panel;
  // Passing a layout makes the dialog embedded: its parent becomes the layout's widget. Closing it
  // succeeds but does not delete it, and the panel destroys it as a child at the end of the test,
  // while the services still run.
  auto* layout = new QVBoxLayout(&panel);
  OdString embedded;
  m_services->createDialog(embedded, OD_T("Panel"), layout, nullptr);
  ASSERT_FALSE(embedded.isEmpty());
  EXPECT_TRUE(m_services->dialogIdStack().isEmpty());
  QPointer<OdqPropertyDialog> inside = dialog(embedded);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->parentWidget(), &panel);
  EXPECT_TRUE(m_services->closeDialog(embedded));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(inside);
}

TEST_F(PropDialogsTest, LayoutGroupsButtonsKeysAndTheHandler)
{
  const OdString id = create();
  OdqPropertyDialog* widget = dialog(id);
  EXPECT_TRUE(m_services->beginLayoutGroup(id));
  // Nested groups alternate in direction, the first running left to right and the one inside it
  // top to bottom. Each begin needs its own end, and an end without an open group returns false.
  EXPECT_EQ(widget->topLayout()->direction(), QBoxLayout::LeftToRight);
  EXPECT_TRUE(m_services->beginLayoutGroup(id));
  EXPECT_EQ(widget->topLayout()->direction(), QBoxLayout::TopToBottom);
  EXPECT_TRUE(m_services->endLayoutGroup(id));
  EXPECT_TRUE(m_services->endLayoutGroup(id));
  EXPECT_FALSE(m_services->endLayoutGroup(id)) << "the dialog's own layout stays";

  m_services->setDialogButtons(id, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto handler = std::make_shared<Roles>();
  m_services->setButtonHandler(id, handler);
  auto* box = widget->findChild<QDialogButtonBox*>();
  ASSERT_TRUE(box);
  // One click does two things: the handler is told the button's role, and the dialog ends with the
  // matching result.
  box->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(handler->roles, (QList<QDialogButtonBox::ButtonRole>{QDialogButtonBox::RejectRole}));
  EXPECT_EQ(widget->result(), QDialog::Rejected);

  EXPECT_FALSE(m_services->dialogKeysEnabled(id));
  // The click above ended the dialog, so it is shown before the key presses; isVisible then tells
  // whether Escape closed it.
  widget->show();
  QTest::keyClick(widget, Qt::Key_Escape);
  EXPECT_TRUE(widget->isVisible()) << "Escape does nothing while the keys are off";
  m_services->setDialogKeysEnabled(id, true);
  EXPECT_TRUE(m_services->dialogKeysEnabled(id));
  QTest::keyClick(widget, Qt::Key_Escape);
  EXPECT_FALSE(widget->isVisible());

  // The closed dialog lets go of the handler.
  EXPECT_EQ(handler.use_count(), 2);
  m_services->closeDialog(id);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(handler.use_count(), 1);
}

TEST_F(PropDialogsTest, SourceLayoutAndFilter)
{
  const OdString id = create();
  ASSERT_TRUE(add(id, "type=palette"));
  EXPECT_FALSE(m_services->setSourceLayout(id, m_source.get(), OD_T("type=palette"), L'|'))
    << "the same options on a container of that kind change nothing";
  EXPECT_TRUE(dialog(id)->findChild<OdqPropPaletteView*>());
  // Other options replace the container and return true. The refresh then lays the page out again,
  // where the category General becomes the one tab.
  EXPECT_TRUE(m_services->setSourceLayout(id, m_source.get(), OD_T("type=tabcontrol|scrollable=true"), L'|'));
  EXPECT_FALSE(dialog(id)->findChild<OdqPropPaletteView*>()) << "the old container is gone";
  EXPECT_TRUE(m_services->refreshSources(id, nullptr, false));
  auto* tabs = dialog(id)->findChild<QTabWidget*>();
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
  // Exactly one scroll area, so changing the layout does not wrap the container twice.
  EXPECT_EQ(dialog(id)->findChildren<QScrollArea*>(QStringLiteral("MainPanelScroller")).size(), 1);
  EXPECT_FALSE(m_services->setSourceLayout(id, nullptr, OD_T("type=palette"), L'|'));

  // A filter path that begins with the base path is ignored; "*" clears the text.
  EXPECT_FALSE(m_services->setSourceFilter(id, m_source.get(), OD_T("*"), OD_T("Filter"), OD_T("Options/General")));
  EXPECT_TRUE(m_services->setSourceFilter(id, nullptr, OD_T("*"), OD_T("Filter"), OD_T("Objects")));
  EXPECT_FALSE(m_services->setSourceFilter(OD_T("{unknown}"), nullptr, OD_T("*"), OD_T(""), OD_T("Objects")));
}

TEST_F(PropDialogsTest, MessageBoxes)
{
  // What the handler saw of the last message box. The box itself may not outlive the call, so its
  // texts are copied while it is open.
  struct Seen
  {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text, defaultText;
    QStringList buttons;
  } seen;
  QString click;
  OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
    auto* box = qobject_cast<QMessageBox*>(d);
    if (!box)
      return 0;
    // Reset for each box, so no button text from the box before remains in the list.
    seen = Seen();
    seen.icon = box->icon();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
    for (QAbstractButton* b : box->buttons())
    {
      // Each text is noted before the possible click. The index that serviceMessageBox returns
      // comes from the button clicked here and not from the handler's return value.
      seen.buttons << b->text();
      if (b->text() == click)
        b->click();
    }
    return 0;
  });
  const QString name = kvnFindService<IkvnAppSettings>()->applicationName();
  click = QStringLiteral("No");
  // The button texts are a list ended by nullptr, and the answer is the clicked button's index:
  // "Yes" is 0 and "No" is 1. The leading ~ marks the default button and is not shown. Only %ls is
  // replaced by the application's name.
  EXPECT_EQ(m_services->serviceMessageBox(OD_T("%ls Error"), OD_T("Cannot read %1 of %ls"), OD_T("Yes"), OD_T("~No"),
                                          nullptr),
            1);
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.title, name + QStringLiteral(" Error"));
  EXPECT_EQ(seen.text, QStringLiteral("Cannot read %1 of ") + name) << "user text keeps its %1";
  EXPECT_EQ(seen.defaultText, QStringLiteral("No"));

  click = QStringLiteral("Close");
  // Without button texts the box gets a single "Close" button, which counts as index 0. The calls
  // pass no icon; it follows from the box's wording.
  EXPECT_EQ(m_services->serviceMessageBox(OD_T("Are you sure?"), OD_T("Delete it?"), nullptr), 0);
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("Close")});

  click = QString();
  EXPECT_EQ(m_services->serviceMessageBox(OD_T("A Warning"), OD_T("Careful"), OD_T("Ok"), nullptr), -1)
    << "no button clicked";
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(m_services->serviceMessageBox(OD_T("Note"), OD_T("Done"), nullptr), -1);
  EXPECT_EQ(seen.icon, QMessageBox::Information);
}

// ---- Option panels and option dialogs

struct WidthOptions
{
  QString width = QStringLiteral("2");
  QStringList sent;
  bool values(OdPropContext& root) const
  {
    OdPropContext general = root.addCategory(OD_T("General"));
    general.addProperty(OD_T("Width"), OdString::fromQString(width), OD_T("string"));
    return true;
  }
  bool set(const OdString& path, const OdString& value)
  {
    sent << path.toQString() + QLatin1Char('=') + value.toQString();
    width = value.toQString();
    return true;
  }
};

// Members of WidthOptions are destroyed before the panel base, so the base's destructor can no
// longer reach width through the overrides.
struct WidthPanel : kvn::utils::db::ConfigurableMagicPanel, WidthOptions
{
  WidthPanel() : ConfigurableMagicPanel(nullptr) {}
  bool getPropertyValues(OdPropContext& root) const override { return values(root); }
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&) override
  {
    return set(path, value);
  }
};

struct WidthDialog : kvn::utils::db::ConfigurablePropSimpleDialog, WidthOptions
{
  bool getPropertyValues(OdPropContext& root) const override { return values(root); }
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&) override
  {
    return set(path, value);
  }
};

TEST_F(PropDialogsTest, AnOptionPanelIsShownByTheConsoleUntilItGoes)
{
  {
    // Construction alone makes no source; show or createSource does. With none made, the
    // destructor has nothing to remove.
    kvn::utils::db::ConfigurableMagicPanel never(nullptr);
  }
  EXPECT_TRUE(m_console.journal.isEmpty()) << "a panel that made no source leaves the console alone";

  OdPropSource* source = nullptr;
  {
    WidthPanel panel;
    panel.show();
    source = panel.source();
    panel.show();
    EXPECT_EQ(panel.source(), source) << "one source, shown twice";
    // False because the source exists already; the panel keeps the one it has.
    EXPECT_FALSE(panel.createSource());
    EXPECT_EQ(m_console.journal, (QStringList{QStringLiteral("show 1"), QStringLiteral("show 1")}));
    ASSERT_EQ(m_console.shown, source);
    // The source reaches the derived class.
    OdString xml;
    EXPECT_TRUE(source->getPropertyValuesXml(xml));
    EXPECT_TRUE(xml.toQString().contains(QLatin1String("Name=\"Width\"")));
    OdPropSource::Action_t action = 0;
    // The path has no base path in front, unlike the dialog tests above, where "Options" precedes
    // it.
    EXPECT_TRUE(source->setPropertyValue(OD_T("General/Width"), OD_T("3"), action));
    EXPECT_EQ(panel.width, QStringLiteral("3"));
  }
  EXPECT_EQ(m_console.journal.last(), QStringLiteral("remove"));
  // PanelConsole clears this only for a matching pointer, so the panel removed the same source it
  // had shown. From here on the local source pointer must not be used.
  EXPECT_EQ(m_console.shown, nullptr);

  // A panel without overrides offers nothing and takes nothing.
  kvn::utils::db::ConfigurableMagicPanel plain(nullptr);
  plain.show();
  OdString xml;
  EXPECT_FALSE(plain.source()->getPropertyValuesXml(xml));
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(plain.source()->setPropertyValue(OD_T("X"), OD_T("1"), action));
}

TEST_F(PropDialogsTest, AnOptionDialogEditedThroughItsControls)
{
  WidthDialog options;
  auto handler = std::make_shared<Roles>();
  QPointer<OdqPropertyDialog> seen;
  // Acts as the user while exec runs: it edits the width, presses Ok and ends the run with 1. If
  // the editor is not found it returns 0, which makes exec false.
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    seen = dialog;
    auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("General/Width"));
    if (!line)
      return 0;
    line->setText(QStringLiteral("4.5"));
    emit line->editingFinished();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return 1;
  });
  EXPECT_TRUE(options.exec(OD_T("Width"), QDialogButtonBox::Ok | QDialogButtonBox::Cancel, handler));
  EXPECT_EQ(options.sent, QStringList{QStringLiteral("General/Width=4.5")});
  EXPECT_EQ(handler->roles, (QList<QDialogButtonBox::ButtonRole>{QDialogButtonBox::AcceptRole}));
  // The end of the run does not close the dialog. It stays registered with the services, and its
  // widget can be reached, until close() is called.
  EXPECT_FALSE(options.isClosed());
  EXPECT_EQ(options.widget(), seen.data());
  EXPECT_EQ(m_services->dialogCount(), 1);
  options.close();
  EXPECT_TRUE(options.isClosed());
  EXPECT_EQ(m_services->dialogCount(), 0);
  // close() takes the dialog off the count at once, but the widget and its reference to the
  // handler go only with the deferred delete.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(seen);
  EXPECT_EQ(handler.use_count(), 1) << "the deleted dialog let go of the handler";

  // The destructor closes a dialog nobody closed, once.
  {
    // Shown and never closed by the test, so the count can fall back to 0 only through the
    // destructor at the end of the block.
    WidthDialog open;
    EXPECT_TRUE(open.show(OD_T("Width"), QDialogButtonBox::Ok));
    EXPECT_EQ(m_services->dialogCount(), 1);
  }
  EXPECT_EQ(m_services->dialogCount(), 0);

  // No dialog id from the services: false, and nothing to close.
  installPropDialogWork(nullptr);
  WidthDialog missing;
  EXPECT_FALSE(missing.exec(OD_T("Width"), QDialogButtonBox::Ok));
  EXPECT_TRUE(missing.isClosed());
  EXPECT_EQ(missing.widget(), nullptr);
}

} // namespace
