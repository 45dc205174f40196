// The property dialog's shell: nested layouts, the button box and its
// handler, and runs that never block without a display.
#include "OdqPropertyDialog.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// It notes the roles in the order of the clicks and the dialog that passed them on, so the test
// can compare both with what was clicked.
struct Handler : OdqIOnButtonClickedAlgo
{
  QList<QDialogButtonBox::ButtonRole> roles;
  OdqPropertyDialog* dialog = nullptr;
  bool onButtonClicked(QDialogButtonBox::ButtonRole role, QAbstractButton*, OdqPropertyDialog* d) override
  {
    roles << role;
    dialog = d;
    return true;
  }
};

TEST(PropertyDialogTest, WidgetsGoIntoTheTopLayoutAndTheBottomStays)
{
  OdqPropertyDialog dialog(nullptr, Qt::Tool);
  EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
  EXPECT_FALSE(dialog.testAttribute(Qt::WA_DeleteOnClose));
  // With nothing pushed, the dialog's own box layout is the top one.
  EXPECT_EQ(dialog.topLayout(), dialog.boxLayout());
  auto* row = new QHBoxLayout;
  dialog.pushLayout(row);
  EXPECT_EQ(dialog.topLayout(), row);
  auto* label = new QLabel(QStringLiteral("Width"));
  dialog.addWidget(label);
  // The label lands in the row because the row is on top at that moment. The order of pushLayout()
  // and addWidget() decides where a widget goes.
  EXPECT_EQ(row->indexOf(label), 0);
  dialog.removeWidget(label);
  // Removing takes the label out of the layout but does not delete it, so the test deletes it at
  // the end.
  EXPECT_EQ(row->indexOf(label), -1);
  EXPECT_EQ(dialog.popLayout(), row);
  EXPECT_EQ(dialog.topLayout(), dialog.boxLayout());
  EXPECT_EQ(dialog.popLayout(), nullptr) << "the box layout is never popped";

  auto* gone = new QHBoxLayout;
  dialog.pushLayout(gone);
  // The layout is deleted without being popped, so the dialog must notice by itself that the entry
  // is gone and must not hand out a dead pointer.
  delete gone;
  EXPECT_EQ(dialog.topLayout(), dialog.boxLayout()) << "a destroyed layout is passed over";
  delete label;
}

TEST(PropertyDialogTest, TheButtonHandlerHearsEveryButtonWhileItIsSet)
{
  OdqPropertyDialog dialog(nullptr);
  QSignalSpy clicks(&dialog, SIGNAL(buttonBoxClicked(QDialogButtonBox::ButtonRole)));
  // A signature written as text is not checked by the compiler. A misspelt one would give a spy
  // that stays at zero, and the expectation of no clicks would then prove nothing.
  ASSERT_TRUE(clicks.isValid());
  QPushButton stray(QStringLiteral("Stray"));
  dialog.onButtonBoxClicked(&stray);
  EXPECT_EQ(dialog.addButtonBox(QDialogButtonBox::NoButton), nullptr);
  dialog.onButtonBoxClicked(nullptr);
  EXPECT_EQ(clicks.count(), 0) << "without a button box a click is nobody's";

  QDialogButtonBox* box = dialog.addButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  ASSERT_NE(box, nullptr);
  // The test keeps its own share of the handler, so the roles can still be read after the dialog
  // has let go of it.
  QSharedPointer<Handler> handler(new Handler);
  dialog.setButtonHandler(handler);
  box->button(QDialogButtonBox::Cancel)->click();
  ASSERT_EQ(clicks.count(), 1);
  // The first index picks the emission, the second its argument.
  EXPECT_EQ(clicks.at(0).at(0).value<QDialogButtonBox::ButtonRole>(), QDialogButtonBox::RejectRole);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  box->button(QDialogButtonBox::Ok)->click();
  ASSERT_EQ(clicks.count(), 2);
  EXPECT_EQ(clicks.at(1).at(0).value<QDialogButtonBox::ButtonRole>(), QDialogButtonBox::AcceptRole);
  EXPECT_EQ(handler->roles, (QList<QDialogButtonBox::ButtonRole>{QDialogButtonBox::RejectRole,
                                                                 QDialogButtonBox::AcceptRole}));
  EXPECT_EQ(handler->dialog, &dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  dialog.setButtonHandler(nullptr);
  box->button(QDialogButtonBox::Ok)->click();
  // Without a handler the signal still goes out: the roles stay at 2 while the clicks reach 3.
  EXPECT_EQ(handler->roles.size(), 2);
  EXPECT_EQ(clicks.count(), 3);
}

TEST(PropertyDialogTest, WithoutADisplayADialogIsAnsweredOrCancelled)
{
  // On a real display the runs below would wait for a user, so the test stops here if there is
  // one.
  ASSERT_TRUE(OdqPropertyDialog::isHeadless());
  OdqPropertyDialog dialog(nullptr);
  EXPECT_EQ(execDialog(&dialog), 0);
  // This handler answers only for property dialogs. A plain QDialog, as used below, is answered by
  // the dialog handler.
  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog*) { return 1; });
  EXPECT_EQ(execDialog(&dialog), 1);
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  QDialog plain;
  EXPECT_EQ(execDialog(&plain), 0);
  OdqPropertyDialog::setDialogHandler([](QDialog*) { return 1; });
  EXPECT_EQ(execDialog(&plain), 1);
  // A dialog's own code goes back to its caller (the plot dialog's window pick).
  OdqPropertyDialog::setDialogHandler([](QDialog*) { return 2; });
  EXPECT_EQ(execDialog(&plain), 2);
  EXPECT_EQ(plain.result(), 2);
  OdqPropertyDialog::setDialogHandler(nullptr);

  // The dialog's own exec follows the same rule, so a caller that runs it
  // directly never blocks either.
  OdqPropertyDialog direct(nullptr);
  EXPECT_EQ(direct.exec(), int(QDialog::Rejected));
  int asked = 0;
  // The lambda holds references to two locals, so it is taken out again before the test ends.
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* d) {
    ++asked;
    return d == &direct ? 1 : 0;
  });
  EXPECT_EQ(direct.exec(), int(QDialog::Accepted));
  EXPECT_EQ(direct.result(), int(QDialog::Accepted));
  EXPECT_EQ(execDialog(&direct), 1);
  // One answer belongs to exec() and one to execDialog(). If execDialog() asked by itself and then
  // again through exec(), the count would be 3.
  EXPECT_EQ(asked, 2) << "answered once per run";
  OdqPropertyDialog::setHeadlessHandler(nullptr);
}

} // namespace
